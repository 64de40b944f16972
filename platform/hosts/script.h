// The input script: a person's keys, pointer moves, clicks, pauses and
// screenshots, one command a line ("#" starts a comment line).
//
//   key K1 K2 ...   keys typed at once (they wait in the buffer together);
//                   K is one printable character or Enter, Esc, Backspace, Tab,
//                   Space, Up, Down, Left, Right, Home, End, Delete, F1..F10
//   type TEXT       the rest of the line, one key at a time
//   mouse X Y       the pointer to (X, Y) in 640x480 dots
//   press [right|middle], release [right|middle]   a button (left by default)
//   click X Y       move, press, and release once the program has seen the press
//   wait MS         MS milliseconds pass before the next command
//   shot FILE       the display as it looks now, as a PNG
//
// A command is carried out once the program stands waiting for input (a
// blocking wait, or a few polls in a row that found nothing to do), or once
// a second of its clock has passed since the previous command.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/keyboard.h"
#include "packs/text/escaped.h"

namespace platform {

class Machine;

struct ScriptCommand {
    // Type: `keys` typed one at a time, each once the program stands waiting.
    enum class Kind { Keys, Type, Mouse, Press, Release, Click, Wait, Shot } kind;
    std::vector<KeyStroke> keys;
    int x = 0, y = 0;
    int button = 0;
    uint32_t milliseconds = 0;
    std::string file;
    int line = 0;
};

struct ScriptError {
    int line;
    std::string message;
};

// A script is read only from a regular file of at most kMaxScriptBytes, and
// no line of it may be longer than kMaxScriptLine bytes.
constexpr size_t kMaxScriptBytes = 4u << 20;
constexpr size_t kMaxScriptLine = 64u << 10;

// Reads the script file `name` into `text`; false and `error` (naming the
// file) when it is not a regular file of a sane size or cannot be read. Never
// blocks on a named pipe or a device.
bool ReadScriptFile(const std::string& name, std::string& text, std::string& error);

// Parses a whole script; nullopt and `error` when a line does not parse.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, ScriptError& error);
// The key of a script name ("Enter", "F3", "a"); nullopt when unknown.
std::optional<KeyStroke> KeyByName(const std::string& name);

class ScriptPlayer final : public PollListener {
public:
    // Plays `commands` on `pc`, once the machine's clock listens to it; a
    // `shot FILE` goes to `shot`.
    ScriptPlayer(std::vector<ScriptCommand> commands, bool endRunWhenDone, Machine& pc,
                 std::function<void(const std::string& file)> shot);

    // Called at every input poll, before the program looks at its input.
    // `standing`: the program waits for input and drew nothing since its
    // previous poll. Ends the run (status 124) when the script is done and
    // the program stands waiting, if so configured.
    void atPoll(bool standing) override { step(pc_, standing); }
    bool done() const { return next_ >= commands_.size() && !pendingRelease_; }
    // The earliest time at which a poll could act while the program is busy:
    // a wait's deadline, or the next command's second of patience. Until
    // then the clock may pass over the busy program's polls.
    uint64_t actsAt() const override {
        if (pendingRelease_ || !started_) return 0;
        if (next_ >= commands_.size()) return ~uint64_t{0};
        const ScriptCommand& command = commands_[next_];
        if (command.kind == ScriptCommand::Kind::Wait) return waitDeadline(command);
        return lastCommandAt_ + kPatience;
    }
    static constexpr uint64_t kPatience = 1000000;  // a second of the program's clock

private:
    void step(Machine& pc, bool standing);
    void execute(Machine& pc, const ScriptCommand& command);
    uint64_t waitDeadline(const ScriptCommand& wait) const {
        return lastCommandAt_ + uint64_t{wait.milliseconds} * 1000;
    }

    Machine& pc_;
    std::function<void(const std::string& file)> shot_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    size_t typed_ = 0;  // keys of a Type command typed so far
    bool endRunWhenDone_;
    uint64_t lastCommandAt_ = 0;
    bool started_ = false;
    // A click whose button goes up once the program has seen it down.
    bool pendingRelease_ = false;
    int releaseButton_ = 0;
    uint64_t seenAtPress_ = 0, statusCallsAtPress_ = 0, pressedAt_ = 0;
    int idlePollsSincePress_ = 0;
};

}  // namespace platform
