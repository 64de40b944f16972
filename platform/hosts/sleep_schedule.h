// The deadlines of a real-time host's sleeps. Showing a frame or handing
// the page its thread may run past a deadline; that overrun is taken off
// the sleeps that follow at once, so that a series of delays (a fade) lasts
// as long as its delays add up to.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

class SleepSchedule {
public:
    // When a sleep of `micros` begun at `start` ends.
    uint64_t deadline(uint64_t start, uint64_t micros) {
        if (start - lastEnd_ > kOverrunLifetime) overrun_ = 0;
        const uint64_t credit = std::min(overrun_, micros);
        overrun_ -= credit;
        return start + micros - credit;
    }
    // The sleep given that deadline really ended at `end`.
    void ended(uint64_t end, uint64_t deadline) {
        lastEnd_ = end;
        if (end > deadline) overrun_ = std::min(overrun_ + (end - deadline), kMaxOverrun);
    }

private:
    static constexpr uint64_t kOverrunLifetime = 20000;  // a later sleep is not part of the same series
    static constexpr uint64_t kMaxOverrun = 100000;
    uint64_t overrun_ = 0;  // past the deadlines of recent sleeps
    uint64_t lastEnd_ = 0;
};

}  // namespace platform
