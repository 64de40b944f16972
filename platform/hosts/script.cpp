#include "platform/hosts/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>

#include "platform/devices/machine.h"
#include "platform/hosts/session.h"
#include "packs/text/ascii_case.h"
#include "platform/services/error_line.h"

namespace platform {

namespace {

bool parseInt(const std::string& token, int& value) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

}  // namespace

bool ReadScriptFile(const std::string& name, std::string& text, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "VANTO_SCRIPT names " + what + ": " + Escaped(name);
        return false;
    };
    const std::string tooLarge = "a file larger than a script may be (" + std::to_string(kMaxScriptBytes) + " bytes)";
    // Non-blocking, so that opening a named pipe returns at once.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("a file that cannot be read");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("a file that cannot be read");
    if (S_ISDIR(info.st_mode)) return fail("a directory, not a script file");
    if (!S_ISREG(info.st_mode)) return fail("a pipe or a device, not a script file");
    if (static_cast<uint64_t>(info.st_size) > kMaxScriptBytes) return fail(tooLarge);
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("a file that cannot be read");
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) return fail(tooLarge);
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

std::optional<KeyStroke> KeyByName(const std::string& name) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (c >= 32 && c <= 126) return KeyStroke{c, 0};
        return std::nullopt;
    }
    struct Named {
        const char* name;
        KeyStroke key;
    };
    static const Named kNames[] = {
        {"enter", control_key::Enter}, {"esc", control_key::Esc}, {"backspace", control_key::Backspace},
        {"tab", control_key::Tab},
        {"space", {32, 0x39}}, {"up", {0, 72}},        {"down", {0, 80}},        {"left", {0, 75}},
        {"right", {0, 77}},    {"home", {0, 71}},      {"end", {0, 79}},         {"delete", {0, 83}},
        {"f1", {0, 59}},       {"f2", {0, 60}},        {"f3", {0, 61}},          {"f4", {0, 62}},
        {"f5", {0, 63}},       {"f6", {0, 64}},        {"f7", {0, 65}},          {"f8", {0, 66}},
        {"f9", {0, 67}},       {"f10", {0, 68}},
    };
    const std::string key = AsciiLower(name);
    for (const Named& n : kNames)
        if (key == n.name) return n.key;
    return std::nullopt;
}

std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, ScriptError& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        error = ScriptError{lineNumber, message};
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (raw.size() > kMaxScriptLine)
            return fail("the line is " + std::to_string(raw.size()) + " bytes long, more than " +
                        std::to_string(kMaxScriptLine));
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        const size_t verbEnd = raw.find_first_of(" \t", start);
        const std::string verb = AsciiLower(raw.substr(start, verbEnd - start));
        const std::string rest = verbEnd == std::string::npos ? "" : raw.substr(verbEnd + 1);
        const std::vector<std::string> args = words(rest);
        ScriptCommand command{};
        command.line = lineNumber;
        if (verb == "key") {
            if (args.empty()) return fail("key needs at least one key");
            command.kind = ScriptCommand::Kind::Keys;
            for (const std::string& a : args) {
                auto key = KeyByName(a);
                if (!key) return fail("unknown key '" + Escaped(a) + "'");
                command.keys.push_back(*key);
            }
            commands.push_back(command);
        } else if (verb == "type") {
            command.kind = ScriptCommand::Kind::Type;
            for (unsigned char c : rest) {
                if (c < 32 || c > 126)
                    return fail("type takes printable characters only, not '" +
                                Escaped(std::string(1, static_cast<char>(c))) + "'");
                command.keys.push_back(KeyStroke{c, 0});
            }
            if (!command.keys.empty()) commands.push_back(std::move(command));
        } else if (verb == "mouse" || verb == "click") {
            if (args.size() != 2 || !parseInt(args[0], command.x) || !parseInt(args[1], command.y))
                return fail(verb + " needs X and Y");
            if (command.x < 0 || command.x > 639 || command.y < 0 || command.y > 479)
                return fail(verb + " position outside 640x480");
            command.kind = verb == "mouse" ? ScriptCommand::Kind::Mouse : ScriptCommand::Kind::Click;
            commands.push_back(command);
        } else if (verb == "press" || verb == "release") {
            command.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
            if (args.size() > 1) return fail(verb + " takes at most one button");
            if (args.empty() || AsciiLower(args[0]) == "left") command.button = 0;
            else if (AsciiLower(args[0]) == "right") command.button = 1;
            else if (AsciiLower(args[0]) == "middle") command.button = 2;
            else return fail("unknown button '" + Escaped(args[0]) + "'");
            commands.push_back(command);
        } else if (verb == "wait") {
            int ms = 0;
            if (args.size() != 1 || !parseInt(args[0], ms) || ms < 0) return fail("wait needs milliseconds");
            command.kind = ScriptCommand::Kind::Wait;
            command.milliseconds = static_cast<uint32_t>(ms);
            commands.push_back(command);
        } else if (verb == "shot") {
            if (args.size() != 1) return fail("shot needs one file name");
            command.kind = ScriptCommand::Kind::Shot;
            command.file = args[0];
            commands.push_back(command);
        } else {
            return fail("unknown command '" + Escaped(verb) + "'");
        }
    }
    return commands;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, bool endRunWhenDone, Machine& pc,
                           std::function<void(const std::string& file)> shot)
    : pc_(pc), shot_(std::move(shot)), commands_(std::move(commands)), endRunWhenDone_(endRunWhenDone) {}

void ScriptPlayer::step(Machine& pc, bool standing) {
    const uint64_t now = pc.clock.now();
    if (!started_) {
        started_ = true;
        lastCommandAt_ = now;
    }
    if (pendingRelease_) {
        const bool seen = pc.mouse.pressesSeen() > seenAtPress_;
        // A program that never asks for the buttons (no driver) would never
        // see the press: after a few idle polls without a status call, let go.
        if (pc.mouse.statusCalls() != statusCallsAtPress_) {
            statusCallsAtPress_ = pc.mouse.statusCalls();
            idlePollsSincePress_ = 0;
        } else if (standing) {
            ++idlePollsSincePress_;
        }
        if (seen || idlePollsSincePress_ >= 3 || now - pressedAt_ >= kPatience) {
            pc.mouse.setButton(releaseButton_, false);
            pendingRelease_ = false;
            lastCommandAt_ = now;
        }
        return;
    }
    if (next_ >= commands_.size()) {
        if (standing && endRunWhenDone_) {
            ErrorLine("script ended while the program waits for input");
            throw ProgramExit{124};
        }
        return;
    }
    const ScriptCommand& command = commands_[next_];
    if (command.kind == ScriptCommand::Kind::Wait) {
        const uint64_t deadline = waitDeadline(command);
        if (now < deadline) {
            // Nothing to do until then: let the clock run on.
            if (!standing || !pc.clock.runOnTo(deadline)) return;
        }
        ++next_;
        lastCommandAt_ = pc.clock.now();
        return;
    }
    if (!standing && now - lastCommandAt_ < kPatience) return;
    lastCommandAt_ = now;
    if (command.kind == ScriptCommand::Kind::Type) {
        const KeyStroke key = command.keys[typed_];
        if (++typed_ == command.keys.size()) {
            typed_ = 0;
            ++next_;
        }
        pc.keyTyped(key.character, key.scanCode);
        return;
    }
    ++next_;
    execute(pc, command);
}

void ScriptPlayer::execute(Machine& pc, const ScriptCommand& command) {
    switch (command.kind) {
        case ScriptCommand::Kind::Keys:
            for (const KeyStroke& key : command.keys) pc.keyTyped(key.character, key.scanCode);
            break;
        case ScriptCommand::Kind::Mouse:
            pc.pointerMoved(command.x, command.y);
            break;
        case ScriptCommand::Kind::Press:
            pc.buttonChanged(command.button, true);
            break;
        case ScriptCommand::Kind::Release:
            pc.buttonChanged(command.button, false);
            break;
        case ScriptCommand::Kind::Click:
            pc.pointerMoved(command.x, command.y);
            pc.buttonChanged(0, true);
            pendingRelease_ = true;
            releaseButton_ = 0;
            seenAtPress_ = pc.mouse.pressesSeen();
            statusCallsAtPress_ = pc.mouse.statusCalls();
            idlePollsSincePress_ = 0;
            pressedAt_ = pc.clock.now();
            break;
        case ScriptCommand::Kind::Shot:
            shot_(command.file);
            break;
        case ScriptCommand::Kind::Type:
        case ScriptCommand::Kind::Wait:
            break;
    }
}

}  // namespace platform
