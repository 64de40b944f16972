// Jobs run in forked workers: every job's result comes back, and a worker
// that fails, by a crash or by an exception, is one failed job and never
// more (its copy of this process must not carry on in the test's code).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <stdexcept>

#include "platform/hosts/desktop/forked_jobs.h"

using namespace platform;

namespace {

TEST(ForkedJobs, EveryJobHandsBackItsResult) {
    // One worker too: its next job runs while the last one's slot is read,
    // which a slow reading here gives time to spoil.
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        std::set<size_t> seen;
        const bool ran = RunForkedJobs(
            20, workers, sizeof(size_t), [](size_t index, uint8_t* slot) {
                const size_t square = index * index;
                std::memcpy(slot, &square, sizeof square);
            },
            [&](size_t index, const uint8_t* slot, bool ended) {
                ASSERT_TRUE(ended);
                usleep(2000);
                size_t square = 0;
                std::memcpy(&square, slot, sizeof square);
                EXPECT_EQ(square, index * index);
                seen.insert(index);
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(seen.size(), 20u);
    }
}

TEST(ForkedJobs, MoreAnsweringFalseStartsNoFurtherJobs) {
    std::set<size_t> seen;
    const bool ran = RunForkedJobs(
        50, 2, 1, [](size_t, uint8_t* slot) { slot[0] = 1; },
        [&](size_t index, const uint8_t*, bool) { seen.insert(index); }, [&] { return seen.size() < 3; });
    EXPECT_TRUE(ran);
    // The other worker's job that ended at the same time is taken too; the
    // ones handed out after them are not.
    EXPECT_GE(seen.size(), 3u);
    EXPECT_LE(seen.size(), 4u);
}

TEST(ForkedJobs, AJobThatThrowsOrCrashesFailsAloneAndReturnsNothingHere) {
    const pid_t parent = getpid();
    std::set<size_t> failed, fine;
    const bool ran = RunForkedJobs(
        6, 2, 1,
        [](size_t index, uint8_t* slot) {
            if (index == 1) throw std::runtime_error("a job that fails");
            if (index == 4) _exit(3);
            slot[0] = 1;
        },
        [&](size_t index, const uint8_t*, bool ended) { (ended ? fine : failed).insert(index); });
    // A worker's exception that unwound out of RunForkedJobs would go on
    // here, in a second copy of the test.
    if (getpid() != parent) _exit(99);
    EXPECT_TRUE(ran);
    EXPECT_EQ(failed, (std::set<size_t>{1, 4}));
    EXPECT_EQ(fine, (std::set<size_t>{0, 2, 3, 5}));
}

}  // namespace
