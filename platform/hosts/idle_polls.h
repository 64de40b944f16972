// Which input polls a host on real time looks at, and when a program stands
// idle long enough that its polls may wait for events instead of spinning.
//
// The programs poll very often (the viewer after every character it reads),
// so most polls do nothing: the clock is read only every kPollsPerClockRead
// polls, and once the program has found nothing to do for kIdleGrace every
// poll counts, so that a waiting program is woken at once.
#pragma once

#include <cstdint>

namespace platform {

class IdlePolls {
public:
    static constexpr uint32_t kPollsPerClockRead = 256;  // a power of two
    static constexpr uint64_t kIdleGrace = 10000;        // microseconds

    // Whether this poll goes on to read the clock. `idle`: the program polled,
    // found nothing and drew nothing since its previous poll.
    bool clockDue(bool idle) {
        if (!idle) busy_ = true;
        return waiting_ || (++polls_ & (kPollsPerClockRead - 1)) == 0;
    }
    // With the clock read: whether the program now stands waiting.
    bool waiting(uint64_t now) {
        if (busy_) {
            busy_ = false;
            waiting_ = false;
            idleSince_ = now;
        } else if (now - idleSince_ >= kIdleGrace) {
            waiting_ = true;
        }
        return waiting_;
    }
    // Since when the program has found nothing to do.
    uint64_t idleSince() const { return idleSince_; }

private:
    uint32_t polls_ = 0;
    bool busy_ = false;     // a poll that was not idle since the clock was read
    bool waiting_ = false;  // idle long enough that polls wait for events
    uint64_t idleSince_ = 0;
};

}  // namespace platform
