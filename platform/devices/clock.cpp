#include "platform/devices/clock.h"

#include "platform/devices/machine.h"

namespace platform {

namespace {

// Ends the program as a closed window does when a stop signal came.
void endIfStopSignalled() {
    if (const int status = StopSignalStatus()) throw ProgramExit{status};
}

}  // namespace

Clock::Clock(Host& host, Machine& machine, Watched watched)
    : host_(host), machine_(machine), watched_(watched), virtual_(!host.realTime()),
      quietPollScale_(virtual_ ? 1 : host.quietPollScale()) {}

uint64_t Clock::now() const { return virtual_ ? virtualNow_ : host_.now(); }

bool Clock::runOnTo(uint64_t moment) {
    if (!virtual_) return false;
    if (moment > virtualNow_) virtualNow_ = moment;
    return true;
}

void Clock::tellRhythm() {
    const uint64_t units = workDone_ - workHeard_;
    workHeard_ = workDone_;
    if (units != 0) workListener_->worked(static_cast<uint32_t>(units));
}

void Clock::listen(PollListener* listener) {
    listener_ = listener;
    listenerDueAt_ = listener ? 0 : ~uint64_t{0};
}

uint32_t Clock::quietPollsAhead(uint32_t wanted) const {
    // A paced work keeps its rhythm unit by unit; a stop signal is acted on
    // at the next poll.
    if (!watched_.keyboard.empty() || workListener_ || PendingStopSignal() != 0) return 0;
    if (!virtual_) return wanted * quietPollScale_;  // the window's keys arrive only at a poll
    if (virtualNow_ >= listenerDueAt_) return 0;
    // Polls at now, now + kPollMicros, ... that come before the script is due.
    const uint64_t fit = (listenerDueAt_ - virtualNow_ - 1) / kPollMicros + 1;
    return fit < wanted ? static_cast<uint32_t>(fit) : wanted;
}

void Clock::fullPoll(bool blocking) {
    endIfStopSignalled();
    // Reading an art file is work too: a viewer whose last character drew
    // nothing (a line end, a colour sequence) is not standing waiting. So is
    // a key just read, or a press or release just seen: the program has yet
    // to act on it.
    const uint64_t done = activity();
    const bool worked = done != activityAtLastPoll_;
    activityAtLastPoll_ = done;
    // A program stands waiting once a few polls in a row found nothing to
    // do: it may poll more than once between reading its input and acting.
    quietPolls_ = worked ? 0 : quietPolls_ + 1;
    const bool keyWaiting = !watched_.keyboard.empty();
    standing_ = blocking || (!keyWaiting && quietPolls_ >= kQuietPolls);
    if (listener_ && (standing_ || now() >= listener_->actsAt())) listener_->atPoll(standing_);
    listenerDueAt_ = listener_ ? listener_->actsAt() : ~uint64_t{0};
    if (virtual_) virtualNow_ += kPollMicros;
    host_.poll(judgeIdleness(standing_ && watched_.keyboard.empty()), machine_, machine_);
}

const Idleness& Clock::judgeIdleness(bool standing) {
    Idleness& answer = idleness_;
    answer.standing = standing;
    if (!standing) brokeSinceTimeRead_ = true;
    answer.timeRead = answer.waiting || (++fullPolls_ & (Idleness::kPollsPerTimeRead - 1)) == 0;
    if (!answer.timeRead) return answer;
    answer.time = now();
    if (brokeSinceTimeRead_) {
        brokeSinceTimeRead_ = false;
        answer.waiting = false;
        answer.standingSince = answer.time;
    } else if (answer.time - answer.standingSince >= Idleness::kWaitGrace) {
        answer.waiting = true;
    }
    return answer;
}

void Clock::sleep(uint64_t micros) {
    if (virtual_) virtualNow_ += micros;
    else host_.sleep(micros, machine_, machine_);
}

void Clock::delay(uint32_t milliseconds) {
    endIfStopSignalled();
    const uint64_t micros = uint64_t{milliseconds} * 1000;
    if (virtual_) virtualNow_ += micros;
    host_.sleep(micros, machine_, machine_);
    endIfStopSignalled();
}

void Clock::pause(uint32_t milliseconds) {
    endIfStopSignalled();
    host_.pause(uint64_t{milliseconds} * 1000, machine_, machine_);
    endIfStopSignalled();
}

}  // namespace platform
