#include "platform/services/reading_pace.h"

namespace platform {

ReadingPace::ReadingPace(Clock& clock, uint32_t charactersPerSecond) : clock_(clock), cps_(charactersPerSecond) {}

void ReadingPace::pace() {
    // Sleep in batches of about a millisecond, towards a deadline, so that the
    // rate holds however long each sleep really took.
    if (batch_ == 1 && cps_ > 1000) batch_ = cps_ / 1000;
    const uint64_t current = clock_.now();
    deadline_ += uint64_t{count_} * 1000000 / cps_;
    count_ = 0;
    if (deadline_ + 100000 < current) deadline_ = current;  // fell behind (a pause): start again
    if (deadline_ > current) clock_.sleep(deadline_ - current);
}

}  // namespace platform
