// The machine's clock and scheduler: the one owner of time and of input
// polling.
//
// Every KeyPressed, ReadKey, PollKey, mouse status call, Delay and unit of
// work counted comes through here. A host with real time (window, page) lends
// its time; a host without one (headless) leaves the clock to keep a virtual
// time that moves only by delays and by kPollMicros at every input poll, so
// a run is the same on every machine and takes no real time. The clock also
// decides when its poll listener (the input script) may act, and whether the
// program stands waiting: the one answer (Idleness) that every host is told
// at its polls.
//
// A busy program (a viewer reading art) may pass over the polls that would
// find no key and leave the script nothing to do, in a QuietPolls batch: the
// batch hands back the polls it passed over by itself, before the next real
// poll and when it ends, so the clock's figures are those of a program that
// polled every time.
#pragma once

#include <cstdint>

#include "platform/devices/dac.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/stop_signals.h"
#include "platform/devices/video_card.h"
#include "platform/devices/host.h"

namespace platform {

class Machine;

// What acts on the PC at the clock's input polls (the input script). The
// clock knows it only through this.
class PollListener {
public:
    virtual ~PollListener() = default;
    // Called at a full poll once the program stands waiting (`standing`) or
    // the clock has reached actsAt(), before the program looks at its input.
    virtual void atPoll(bool standing) = 0;
    // The earliest time at which atPoll() could act on a busy program; until
    // then the clock may pass over the busy program's polls. Changes only in
    // atPoll().
    virtual uint64_t actsAt() const = 0;
};

// What keeps a rhythm in the program's work (a paced reading): told of
// the units counted since the poll before, at each poll. While one listens,
// the clock passes over no poll, so the rhythm holds poll by poll.
class WorkListener {
public:
    virtual ~WorkListener() = default;
    virtual void worked(uint32_t units) = 0;
};

class Clock {
public:
    // The devices whose changes count as a program's work between polls.
    struct Watched {
        const VideoCard& video;
        const Dac& dac;
        const Keyboard& keyboard;
        const MouseDriver& mouse;
    };
    Clock(Host& host, Machine& machine, Watched watched);
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    static constexpr uint64_t kPollMicros = 10;

    // The program's time in microseconds.
    uint64_t now() const;
    // A virtual time runs on to `moment` at once, and true; real time cannot
    // be hurried, and false.
    bool runOnTo(uint64_t moment);

    // The input poll. `blocking` says the program cannot go on without input
    // (ReadKey with nothing typed).
    void poll(bool blocking = false) {
        ++polls_;
        if (workListener_) [[unlikely]] tellRhythm();
        if (!passQuietly(blocking)) fullPoll(blocking);
    }
    // How many input polls the program has made, those passed over in a
    // QuietPolls batch included.
    uint64_t polls() const { return polls_; }
    // Delay(milliseconds): lets that much time pass, real or virtual.
    void delay(uint32_t milliseconds);
    // A pause made only for the person watching (a reveal's rhythm): waited
    // out where someone watches, let pass at once headless.
    void pause(uint32_t milliseconds);

    // Lets time pass for the program, real or virtual, with no poll.
    void sleep(uint64_t micros);

    // Every unit of work the program does between polls without drawing (a
    // character read from a file) is counted here; a run done with no poll
    // between them is counted at once.
    //
    // Only counted: the rhythm hears of the work at the next poll, which is
    // where a paced program waits. In the page, a call that may wait makes
    // every function on its way one that can be suspended and resumed, which
    // costs a busy reading loop much of its speed; the loop's only such call
    // is its poll.
    void countWork(uint32_t units) { workDone_ += units; }
    // What keeps the work's rhythm (null for none): told of the work done
    // from now on.
    void keepRhythm(WorkListener* listener) {
        workListener_ = listener;
        workHeard_ = workDone_;
    }
    // Whether something keeps the work's rhythm (set for a whole run).
    bool paced() const { return workListener_ != nullptr; }

    // What the clock lets act at polls (null for nothing).
    void listen(PollListener* listener);
    // Whether the program has stood waiting at its latest poll.
    bool standing() const { return standing_; }
    // The answer the host was given at the latest full poll.
    const Idleness& idleness() const { return idleness_; }

private:
    friend class QuietPolls;

    // The hot path of a busy program on a virtual clock: nothing for the
    // script to do, so only the clock moves.
    // Tells the rhythm of the work done since it was told last.
    void tellRhythm();
    bool passQuietly(bool blocking) {
        if (!virtual_ || blocking || PendingStopSignal() != 0) return false;
        const uint64_t done = activity();
        if (done == activityAtLastPoll_ || virtualNow_ >= listenerDueAt_) return false;
        activityAtLastPoll_ = done;
        standing_ = false;
        quietPolls_ = 0;
        virtualNow_ += kPollMicros;
        return true;
    }
    // How many polls in a row, from now, would find no key and leave the
    // script nothing to do, up to `wanted`.
    uint32_t quietPollsAhead(uint32_t wanted) const;
    // Counts `count` polls that quietPollsAhead() allowed as made.
    void passed(uint32_t count) {
        polls_ += count;
        standing_ = false;
        quietPolls_ = 0;
        if (virtual_) virtualNow_ += uint64_t{count} * kPollMicros;
    }
    void fullPoll(bool blocking);
    // The idle rule at a full poll; `standing`: stands with no key waiting.
    const Idleness& judgeIdleness(bool standing);
    // Everything a program does between polls moves this sum: drawing (the
    // video memory and the colour registers), counted work, taking keys and
    // seeing a press or release. Every part only grows.
    uint64_t activity() const {
        return watched_.video.serial() + watched_.dac.changes() + workDone_ + watched_.keyboard.taken() +
               watched_.mouse.changesSeen();
    }

    Host& host_;
    Machine& machine_;
    Watched watched_;
    const bool virtual_;
    const uint32_t quietPollScale_;
    uint64_t virtualNow_ = 0;
    uint64_t polls_ = 0;
    PollListener* listener_ = nullptr;
    // When the listener could next act on a busy program (refreshed at every
    // full poll, the only place where it changes).
    uint64_t listenerDueAt_ = ~uint64_t{0};
    uint64_t activityAtLastPoll_ = ~0ull;
    bool standing_ = false;
    int quietPolls_ = 0;
    static constexpr int kQuietPolls = 3;
    Idleness idleness_;
    uint32_t fullPolls_ = 0;
    bool brokeSinceTimeRead_ = false;  // a poll that did not stand since the time was read
    uint64_t workDone_ = 0;
    uint64_t workHeard_ = 0;  // workDone_ when the rhythm was told last
    WorkListener* workListener_ = nullptr;
};

// A batch of quiet polls: a loop that polls the keys after every unit of
// work (a character read) asks left() how many units it may do before it
// must really poll, tells pass() how many it did, and calls poll() after
// each unit. The polls passed over are handed back to the clock before the
// next real poll and when the batch ends, whatever way it ends.
class QuietPolls {
public:
    explicit QuietPolls(Clock& clock) : clock_(clock) {}
    ~QuietPolls() { clock_.passed(passed_); }
    QuietPolls(const QuietPolls&) = delete;
    QuietPolls& operator=(const QuietPolls&) = delete;

    // How many units of work may be done before a poll must really be made.
    uint32_t left() const { return left_; }
    void pass(uint32_t count) {
        left_ -= count;
        passed_ += count;
    }
    // The poll after a unit of work: passed over while any is left, else
    // `realPoll` (which polls the keys), and a new allowance.
    template <typename RealPoll>
    void poll(RealPoll realPoll) {
        if (!passOver()) pollNow(realPoll);
    }
    // poll() in its two halves, for a loop that keeps its real polls apart:
    // true when the poll is passed over, else pollNow() must follow.
    bool passOver() {
        if (left_ == 0) return false;
        pass(1);
        return true;
    }
    template <typename RealPoll>
    void pollNow(RealPoll realPoll) {
        clock_.passed(passed_);
        passed_ = 0;
        realPoll();
        left_ = clock_.quietPollsAhead(kBatch);
    }

private:
    static constexpr uint32_t kBatch = 256;
    Clock& clock_;
    uint32_t left_ = 0, passed_ = 0;
};

}  // namespace platform
