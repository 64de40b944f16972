// The pace of reading art files: so many characters per second, as a
// modem showed them. Listens to the clock's count of work.
#pragma once

#include <cstdint>

#include "platform/devices/clock.h"

namespace platform {

class ReadingPace : public WorkListener {
public:
    // `charactersPerSecond` > 0.
    ReadingPace(Clock& clock, uint32_t charactersPerSecond);

    void worked(uint32_t units) override {
        if ((count_ += units) >= batch_) pace();
    }

private:
    void pace();

    Clock& clock_;
    const uint32_t cps_;
    uint32_t count_ = 0;
    uint32_t batch_ = 1;
    uint64_t deadline_ = 0;
};

}  // namespace platform
