// Scripts that drive joinform from its title screen through the menu into an
// application run, and a look at what the run wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "joinform/joinform.h"
#include "platform/devices/machine.h"
#include "support/test_support.h"

namespace forms_testing {

using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::RunResult;

// Menu keys that tick the given positions (1 artist, 2 music, 3 programmer,
// 4 distro) in the order given and move to APPLY. The menu starts on item 1.
inline std::string TickAndGoToApply(std::initializer_list<int> positions) {
    std::string script;
    int current = 1;
    auto moveTo = [&](int item) {
        for (; current != item; current = current % 7 + 1) script += "key Down\n";
    };
    for (int position : positions) {
        moveTo(position);
        script += "key Space\n";
    }
    moveTo(7);
    return script;
}

// The same, and Enter on APPLY.
inline std::string ApplyWith(std::initializer_list<int> positions) {
    return TickAndGoToApply(positions) + "key Enter\n";
}

// Lets the program act on the input it has just read before the script's
// next command comes: some loops poll once more between reading an input and
// acting on it, and stand at that poll. Two empty waits step past it.
inline const std::string kSettle = "wait 0\nwait 0\n";

// `count` Enters, each typed once the program waits for it.
inline std::string Enters(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "key Enter\n";
    return script;
}

// A key for the engine while CONTINUE has the focus: it polls the mouse
// between reading the key and acting on it. Unsettled, the next command would
// come in between: a key would be lost to the next page, a shot would show
// the page before the key.
inline std::string ContinueKey(const std::string& key) { return "key " + key + "\n" + kSettle; }

// Types each answer into its field and leaves it with Enter; one more Enter
// on CONTINUE ends the page.
inline std::string Answers(const std::vector<std::string>& answers) {
    std::string script;
    for (const std::string& answer : answers) script += (answer.empty() ? "" : "type " + answer + "\n") + "key Enter\n";
    return script + ContinueKey("Enter");
}

// A page of `fields` fields with the first answers typed and the rest empty.
inline std::string Page(int fields, std::vector<std::string> answers) {
    answers.resize(static_cast<size_t>(fields));
    return Answers(answers);
}

// Fields of each page: general information, artist, music, programmer,
// distro, paragraph.
inline constexpr int kGeneralFields = 14, kArtistFields = 7, kMusicFields = 6, kProgrammerFields = 6,
                     kDistroFields = 10, kParagraphLines = 10;

// A page left with every field empty.
inline std::string EmptyPage(int fields) { return Enters(fields) + ContinueKey("Enter"); }

// A bevelled outline from (x1, y1) to (x2, y2): dark grey left and bottom,
// white top and right, with its bottom-left corner dark.
inline ::testing::AssertionResult Bevelled(const testing_support::Snapshot& s, int x1, int y1, int x2, int y2) {
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    const struct {
        int x, y, colour;
    } probes[] = {{x1, my, 8}, {x1, y2, 8}, {mx, y2, 8}, {x1, y1, 15}, {mx, y1, 15}, {x2, my, 15}, {x2, y2, 15}};
    for (const auto& p : probes)
        if (s.dot(p.x, p.y) != p.colour)
            return ::testing::AssertionFailure()
                   << "dot (" << p.x << "," << p.y << ") is " << int(s.dot(p.x, p.y)) << ", not " << p.colour;
    return ::testing::AssertionSuccess();
}

inline RunResult RunJoinform(const std::string& script, const RunOptions& options = {}) {
    return RunHeadless([] { joinform::TitleScreen(); }, script, options);
}

// The file's lines without their CR LF; a last line without CR LF (there
// should be none) comes back with a "<no CR LF>" mark.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Options whose script line `shot NAME` runs `action` instead of taking a
// picture: a way to change the world in the middle of a run.
inline RunOptions AtShot(const std::string& name, std::function<void()> action) {
    RunOptions options;
    options.before = [name, action](platform::Machine& pc) {
        testing_support::Observer(pc).onShot = [name, action](const std::string& file, platform::Machine&) {
            if (file != name) return false;
            action();
            return true;
        };
    };
    return options;
}

// What a run in a child process ended with.
struct ChildOutcome {
    bool exited = false;
    int status = -1;
    std::string stderrText;
};

// Runs joinform in a forked child, after `setup` (which may lower limits or,
// when `asNobody`, drop root's rights, which would let it write anything).
inline ChildOutcome RunInChild(const std::string& script, const RunOptions& options, bool asNobody,
                               const std::function<void()>& setup = {}) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        if (setup) setup();
        const RunResult result = RunJoinform(script, options);
        const std::string report = std::to_string(result.status) + "\n" + result.stderrText;
        if (write(pipeEnds[1], report.data(), report.size()) < 0) _exit(98);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    ChildOutcome outcome;
    outcome.exited = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
    const size_t newline = report.find('\n');
    if (newline != std::string::npos) {
        outcome.status = std::stoi(report.substr(0, newline));
        outcome.stderrText = report.substr(newline + 1);
    }
    return outcome;
}

}  // namespace forms_testing
