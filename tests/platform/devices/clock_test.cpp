// The clock's batches of quiet polls: how many it allows, and that the
// polls passed over count on the clock however the batch ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/machine.h"
#include "platform/services/running_pc.h"
#include "platform/services/text_screen.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;

namespace {

constexpr uint64_t kPoll = Clock::kPollMicros;

void realPoll() { KeyPressed(); }

}  // namespace

TEST(QuietPolls, AreAllowedOnlyWhereAPollWouldFindNothingToDo) {
    struct Case {
        const char* what;
        std::string script;
        uint32_t cps;
        bool keyWaiting;
        bool expectAllowed;
        uint32_t atMost = 256;  // a whole batch
    };
    const Case cases[] = {
        {"nothing typed, nothing due", "", 0, false, true},
        {"a key waits in the buffer", "", 0, true, false},
        {"a paced reading keeps its rhythm", "", 1000, false, false},
        // The real poll came at 0, so the polls at 10..990 come before the
        // wait's end at 1000.
        {"the script's wait ends within the batch", "wait 1\nkey x\n", 0, false, true, 99},
        {"the script's wait ends after the batch", "wait 5\nkey x\n", 0, false, true},
    };
    for (const Case& c : cases) {
        uint32_t allowed = 1234;
        RunOptions options;
        options.charactersPerSecond = c.cps;
        RunHeadless(
            [&] {
                if (c.keyWaiting) Pc().keyTyped('k', 0x25);
                QuietPolls polls = QuietKeyPolls();
                polls.poll(realPoll);
                allowed = polls.left();
            },
            c.script, options);
        if (c.expectAllowed) EXPECT_GT(allowed, 0u) << c.what;
        else EXPECT_EQ(allowed, 0u) << c.what;
        EXPECT_LE(allowed, c.atMost) << c.what;
    }
}

TEST(QuietPolls, EveryPollPassedOverCountsOnTheClockHoweverTheBatchEnds) {
    struct Case {
        const char* what;
        bool endByHalt;
    };
    for (const Case c : {Case{"the batch goes out of scope", false}, Case{"the program ends inside it", true}}) {
        uint64_t start = 0, end = 0;
        uint32_t passed = 0;
        RunOptions options;
        options.after = [&](Machine& pc) { end = pc.clock.now(); };
        RunHeadless(
            [&] {
                start = Pc().clock.now();
                {
                    QuietPolls polls = QuietKeyPolls();
                    polls.poll(realPoll);  // a real poll, then an allowance
                    passed = polls.left() / 2;
                    polls.pass(passed);
                    polls.poll(realPoll);  // passed over: one of the allowance
                    ++passed;
                    if (c.endByHalt) Halt(0);
                }
                Halt(0);
            },
            "", options);
        ASSERT_GT(passed, 1u) << c.what;
        EXPECT_EQ(end - start, kPoll + uint64_t{passed} * kPoll) << c.what;
    }
}

TEST(QuietPolls, AreHandedBackBeforeTheNextRealPoll) {
    // The script acts when its second of patience has passed: a batch that
    // kept its count to itself would let the program read on past that.
    uint64_t keyAt = 0;
    uint32_t realPolls = 0;
    RunHeadless(
        [&] {
            QuietPolls polls = QuietKeyPolls();
            while (Pc().keyboard.empty()) {
                Pc().clock.countWork(1);  // work done before each poll, as a viewer reads
                if (polls.left() == 0) ++realPolls;
                polls.poll(realPoll);
            }
            keyAt = Pc().clock.now();
        },
        "key x\n");
    EXPECT_GE(keyAt, 1000000u) << "the key came before a busy second had passed";
    EXPECT_LT(keyAt, 1000000u + 2 * 256 * kPoll) << "the key came late: polls were not counted";
    EXPECT_LT(realPolls, 1000000u / kPoll / 100) << "nearly every poll was made for real";
}

TEST(QuietPolls, AWaitingScriptLetsABusyProgramPassOverItsPolls) {
    // A wait's deadline is the script's next due moment: until then nothing
    // is due, and the key comes a second of patience after the wait ends.
    struct Case {
        const char* script;
        uint64_t keyDue;
    };
    for (const Case c : {Case{"key x\n", 1000000}, Case{"wait 500\nkey x\n", 1500000},
                         Case{"wait 2500\nkey x\n", 3500000}, Case{"wait 300\nwait 300\nkey x\n", 1600000}}) {
        uint64_t keyAt = 0, polls = 0, realPolls = 0;
        RunHeadless(
            [&] {
                QuietPolls batch = QuietKeyPolls();
                while (Pc().keyboard.empty()) {
                    Pc().clock.countWork(1);
                    ++polls;
                    if (batch.left() == 0) ++realPolls;
                    batch.poll(realPoll);
                }
                keyAt = Pc().clock.now();
            },
            c.script);
        EXPECT_GE(keyAt, c.keyDue) << c.script;
        EXPECT_LT(keyAt, c.keyDue + 2 * 256 * kPoll) << c.script;
        EXPECT_LT(realPolls, polls / 100) << c.script << ": nearly every poll was made for real";
    }
}

namespace {

// A host on a real time the test sets, that keeps what the clock told it.
class TimedHost final : public Host {
public:
    bool realTime() const override { return true; }
    uint64_t now() override { return time; }
    void sleep(uint64_t micros, DisplaySource&, InputSink&) override { time += micros; }
    void poll(const Idleness& idleness, DisplaySource&, InputSink&) override { told.push_back(idleness); }

    uint64_t time = 0;
    std::vector<Idleness> told;
};

}  // namespace

TEST(Idleness, OneRuleTellsTheHostWhenAProgramStandsAndWhenItWaits) {
    TimedHost host;
    Machine pc(host, DriverState::Present);
    constexpr uint32_t kRead = Idleness::kPollsPerTimeRead;
    // A few polls in a row found nothing: standing, but the time is read
    // only once in kRead polls.
    for (int i = 0; i < 5; ++i) pc.clock.poll();
    EXPECT_FALSE(host.told[1].standing);
    EXPECT_TRUE(host.told[4].standing);
    for (const Idleness& told : host.told) EXPECT_FALSE(told.timeRead || told.waiting);
    // Standing on: at the first reading it is seen since then, ...
    while (host.told.size() < kRead) pc.clock.poll();
    ASSERT_TRUE(host.told.back().timeRead);
    EXPECT_FALSE(host.told.back().waiting) << "the poll that found work came after the previous reading";
    // ... and at a reading once the grace has passed it waits, and from
    // then on the time is read at every poll, so that an event wakes it.
    host.time += Idleness::kWaitGrace - 1;
    for (uint32_t i = 0; i < kRead; ++i) pc.clock.poll();
    ASSERT_TRUE(host.told.back().timeRead);
    EXPECT_FALSE(host.told.back().waiting) << "waiting before the grace had passed";
    host.time += 1;
    for (uint32_t i = 0; i < kRead; ++i) pc.clock.poll();
    ASSERT_TRUE(host.told.back().timeRead);
    EXPECT_TRUE(host.told.back().waiting);
    EXPECT_EQ(host.told.back().time, host.time);
    EXPECT_EQ(host.told.back().standingSince, 0u);
    pc.clock.poll();
    EXPECT_TRUE(host.told.back().timeRead && host.told.back().waiting);
    // Work breaks it at once: the next poll does not stand, and its reading
    // starts the grace again.
    pc.clock.countWork(1);
    host.time += 5;
    pc.clock.poll();
    EXPECT_FALSE(host.told.back().standing);
    EXPECT_TRUE(host.told.back().timeRead);
    EXPECT_FALSE(host.told.back().waiting);
    EXPECT_EQ(host.told.back().standingSince, host.time);
    EXPECT_FALSE(pc.clock.idleness().waiting);
}

TEST(Idleness, AReadKeyWithNothingTypedStandsAtOnce) {
    TimedHost host;
    Machine pc(host, DriverState::Present);
    pc.clock.poll(true);
    EXPECT_TRUE(host.told.back().standing);
    pc.keyTyped('k', 0x25);
    pc.clock.poll();
    EXPECT_FALSE(host.told.back().standing) << "a key waits to be read";
}
