// Jobs run in forked workers that take them themselves: every job's
// message comes back, and a worker that fails, by a crash or by an
// exception, is one failed job and never more (its copy of this process
// must not carry on in the test's code).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ansiview/pictures/forked_jobs.h"

using namespace platform;

namespace {

TEST(ForkedJobs, EveryJobTellsItsMessageOnceAndInTheOrderOfItsWorker) {
    // One worker too; a slow hearing here leaves the workers far ahead.
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        std::map<size_t, int> heard;
        std::map<int, size_t> lastOfWorker;
        const bool ran = RunPulledJobs(
            20, workers,
            [](size_t index, int worker, const std::function<void(uint32_t)>& tell) {
                tell(static_cast<uint32_t>(index * index));
                tell(static_cast<uint32_t>(1000000 + 100 * index + static_cast<size_t>(worker)));
            },
            [&](uint32_t message) {
                usleep(500);
                if (message < 1000000) {
                    ++heard[message];
                    return;
                }
                const size_t index = (message - 1000000) / 100;
                const int worker = static_cast<int>((message - 1000000) % 100);
                EXPECT_LT(worker, workers);
                // A worker takes its jobs in the order of their numbers.
                if (lastOfWorker.count(worker)) {
                    EXPECT_GT(index, lastOfWorker[worker]);
                }
                lastOfWorker[worker] = index;
            },
            [](size_t index, int) { ADD_FAILURE() << "job " << index << " lost"; });
        EXPECT_TRUE(ran);
        ASSERT_EQ(heard.size(), 20u);
        for (size_t i = 0; i < 20; ++i) EXPECT_EQ(heard[i * i], 1) << i;
        // Every worker has been waited for: none is left behind.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(ForkedJobs, AWorkerMayRunOnEveryCoreOfTheCallOnceItsFirstJobIsDone) {
    const int cores = AvailableCores();
    // More workers than cores too: some then start on a core they share.
    for (const int workers : {1, 2, cores + 1}) {
        SCOPED_TRACE(workers);
        std::map<int, std::vector<uint32_t>> coresOfWorker;
        const bool ran = RunPulledJobs(
            static_cast<size_t>(4 * workers), workers,
            [](size_t, int worker, const std::function<void(uint32_t)>& tell) {
                usleep(300);
                tell(static_cast<uint32_t>(worker * 1000 + AvailableCores()));
            },
            [&](uint32_t message) { coresOfWorker[static_cast<int>(message / 1000)].push_back(message % 1000); },
            [](size_t index, int) { ADD_FAILURE() << "job " << index << " lost"; });
        EXPECT_TRUE(ran);
        for (const auto& [worker, seen] : coresOfWorker)
            for (size_t job = 1; job < seen.size(); ++job)
                EXPECT_EQ(seen[job], static_cast<uint32_t>(cores)) << "worker " << worker << ", its job " << job;
    }
    EXPECT_EQ(AvailableCores(), cores) << "the caller's own cores as they were";
}

TEST(ForkedJobs, TheLastWorkerBeginsOnlyOnceTheParentsStartIsMade) {
    for (const int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        const std::string mark = "/tmp/vanto-forked-jobs-started-" + std::to_string(getpid());
        ::unlink(mark.c_str());
        std::map<int, std::vector<uint32_t>> seenOfWorker;
        const bool ran = RunPulledJobs(
            static_cast<size_t>(3 * workers), workers,
            [&](size_t, int worker, const std::function<void(uint32_t)>& tell) {
                tell(static_cast<uint32_t>(worker * 10 + (::access(mark.c_str(), F_OK) == 0 ? 1 : 0)));
            },
            [&](uint32_t message) { seenOfWorker[static_cast<int>(message / 10)].push_back(message % 10); },
            [](size_t index, int) { ADD_FAILURE() << "job " << index << " lost"; }, nullptr,
            [&] {
                // The parent's start takes a while: a worker not held back
                // would have taken a job meanwhile.
                usleep(20000);
                if (FILE* f = std::fopen(mark.c_str(), "w")) std::fclose(f);
            });
        ::unlink(mark.c_str());
        EXPECT_TRUE(ran);
        for (const uint32_t started : seenOfWorker[workers - 1]) EXPECT_EQ(started, 1u);
    }
}

TEST(ForkedJobs, MoreAnsweringFalseHearsNoFurtherMessages) {
    std::set<uint32_t> seen;
    const bool ran = RunPulledJobs(
        50, 2,
        [](size_t index, int, const std::function<void(uint32_t)>& tell) {
            usleep(1000);
            tell(static_cast<uint32_t>(index));
        },
        [&](uint32_t message) { seen.insert(message); }, [](size_t, int) {}, [&] { return seen.size() < 3; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ForkedJobs, AJobThatThrowsOrCrashesFailsAloneAndReturnsNothingHere) {
    const pid_t parent = getpid();
    std::set<size_t> failed, fine;
    const bool ran = RunPulledJobs(
        6, 2,
        [](size_t index, int, const std::function<void(uint32_t)>& tell) {
            if (index == 1) throw std::runtime_error("a job that fails");
            if (index == 4) _exit(3);
            tell(static_cast<uint32_t>(index));
        },
        [&](uint32_t message) { fine.insert(message); },
        [&](size_t index, int worker) {
            EXPECT_GE(worker, 0);
            failed.insert(index);
        });
    // A worker's exception that unwound out of RunPulledJobs would go on
    // here, in a second copy of the test.
    if (getpid() != parent) _exit(99);
    EXPECT_TRUE(ran);
    EXPECT_EQ(failed, (std::set<size_t>{1, 4}));
    EXPECT_EQ(fine, (std::set<size_t>{0, 2, 3, 5}));
}

}  // namespace
