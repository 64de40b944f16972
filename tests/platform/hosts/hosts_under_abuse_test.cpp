// The hosts under abuse: scripts that are no sane file, stop signals, a
// window closed on a failure report, pictures that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/hosts/desktop/desktop_hosts.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/script.h"
#include "platform/hosts/session.h"
#include "platform/services/error_line.h"
#include "platform/services/graphics_keyboard_files.h"
#include "platform/services/running_pc.h"
#include "platform/services/text_screen.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;

namespace {

std::optional<SessionConfig> ConfigWithScript(const std::string& script, std::string& error) {
    setenv("VANTO_HOST", "headless", 1);
    setenv("VANTO_SCRIPT", script.c_str(), 1);
    auto config = ConfigFromEnvironment("joinform", std::nullopt, DesktopHosts(), error);
    unsetenv("VANTO_HOST");
    unsetenv("VANTO_SCRIPT");
    return config;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

TEST(ScriptFile, OnlyARegularFileOfSaneSizeIsRead) {
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);  // opened for reading, it would block for ever
    ::mkdir("folder", 0700);
    dir.write("huge.txt", std::string(kMaxScriptBytes + 1, '#'));
    dir.write("fine.txt", std::string(kMaxScriptBytes - 9, '#') + "\nkey Esc\n");
    dir.write("odd\x1b[2Jname.txt", "key Esc\n");
    struct Case {
        std::string file;
        std::string error;  // "" = read
    };
    const Case cases[] = {
        {"folder", "VANTO_SCRIPT names a directory, not a script file: folder"},
        {"/dev/zero", "VANTO_SCRIPT names a pipe or a device, not a script file: /dev/zero"},
        {"fifo", "VANTO_SCRIPT names a pipe or a device, not a script file: fifo"},
        {"huge.txt", "VANTO_SCRIPT names a file larger than a script may be (4194304 bytes): huge.txt"},
        {"missing.txt", "VANTO_SCRIPT names a file that cannot be read: missing.txt"},
        {"fine.txt", ""},
        {"odd\x1b[2Jname.txt", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto config = ConfigWithScript(c.file, error);
        EXPECT_EQ(config.has_value(), c.error.empty()) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
    // A name's control bytes reach messages escaped.
    std::string error;
    EXPECT_EQ(ConfigWithScript("odd\x1b[2Jname.txt", error)->scriptName, "odd\\x1b[2Jname.txt");
}

TEST(ScriptFile, ALineTooLongOrWithControlBytesStopsTheRunAndIsShownEscaped) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"key Esc\ntype " + std::string(kMaxScriptLine, 'x') + "\n",
         "line 2: the line is 65541 bytes long, more than 65536"},
        {"key Esc\n\x1b[31mkey\x07 Esc\n", "line 2: unknown command '\\x1b[31mkey\\x07'"},
        {"key \x1b\x9b\n", "line 1: unknown key '\\x1b\\x9b'"},
        {"type ab\tc\n", "line 1: type takes printable characters only, not '\\x09'"},
        {"press left\\\x7f\n", "line 1: unknown button 'left\\\\\\x7f'"},
    };
    for (const Case& c : cases) {
        bool ran = false;
        const auto result = RunHeadless([&] { ran = true; }, c.script);
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(ran);
        // Named by the program, as its other messages are.
        EXPECT_EQ(result.stderrText, "test: VANTO_SCRIPT (test) " + c.message + "\n");
    }
}

TEST(ScriptFile, ALongTypedTextIsHeldAsOneCommandAndTypedKeyByKey) {
    const std::string text(kMaxScriptLine - 5, 'q');
    ScriptError error{};
    const auto commands = ParseScript("type " + text + "\n", error);
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 1u);
    EXPECT_EQ((*commands)[0].keys.size(), text.size());

    // Each key waits for the program to stand again.
    std::string seen;
    int twoAtOnce = 0;
    RunHeadless([&] {
        for (;;) {
            if (const std::string key = PollKey(); !key.empty()) {
                seen += key;
                if (const std::string next = PollKey(); !next.empty()) {
                    ++twoAtOnce;
                    seen += next;
                }
            }
        }
    }, "type Hello, world\n");
    EXPECT_EQ(seen, "Hello, world");
    EXPECT_EQ(twoAtOnce, 0);
}

TEST(StopSignals, EachEndsTheProgramAtItsNextPollOrDelayAfterTheStepInHand) {
    ScratchDirectory dir;
    enum class Next { Poll, Delay, WaitForKey };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const Next next : {Next::Poll, Next::Delay, Next::WaitForKey}) {
            bool wentOn = false;
            const auto result = RunHeadless([&] {
                PollKey();
                std::raise(signal);
                // The step in hand is finished: no poll comes between these.
                std::ofstream out("STEP.TXT", std::ios::binary);
                for (int i = 0; i < 100; ++i) out << "line " << i << "\r\n";
                out.close();
                if (next == Next::Poll) PollKey();
                if (next == Next::Delay) Delay(5);
                if (next == Next::WaitForKey) ReadKey();
                wentOn = true;
            }, "key a\nkey b\n");
            EXPECT_EQ(result.status, 128 + signal) << signal;
            EXPECT_FALSE(wentOn) << signal;
            EXPECT_EQ(dir.read("STEP.TXT").size(), 10 * 8u + 90 * 9u) << signal;
        }
    }
    // The program's own handlers come back after the run.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(StopSignals, ABusyProgramOnTheVirtualClockIsStoppedToo) {
    uint64_t pollsAfter = 0;
    const auto result = RunHeadless([&] {
        for (uint64_t i = 0; i < 100000; ++i) {
            Pc().video.touch();  // drawing: the poll's fast path
            Pc().inputPoll();
            if (i == 1000) std::raise(SIGHUP);
            if (i > 1000) ++pollsAfter;
        }
    }, "");
    EXPECT_EQ(result.status, 128 + SIGHUP);
    EXPECT_EQ(pollsAfter, 0u);
}

TEST(StopSignals, ABrokenStandardErrorNeitherKillsNorStopsTheProgram) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const int saved = ::dup(2);
    ::dup2(fds[1], 2);
    ::close(fds[1]);
    SessionConfig config;
    config.title = "test";
    config.host = HostKind::Headless;
    config.hasScript = true;
    config.script = "key x\n";
    int lines = 0;
    Session session(config);
    const int status = session.run([&] {
        for (; lines < 3; ++lines) ErrorLine("into a pipe nobody reads");
        ReadKey();
        Halt(7);
    });
    ::dup2(saved, 2);
    ::close(saved);
    std::cerr.clear();
    EXPECT_EQ(status, 7);
    EXPECT_EQ(lines, 3);
}

TEST(WindowClose, OnAFailureReportWaitingForItsKeyEndsWithTheReportsStatus) {
    struct Case {
        bool report;
        int status;
    };
    for (const Case c : {Case{true, kFatalErrorStatus}, Case{false, 0}}) {
        SessionConfig config;
        config.title = "test";
        config.host = HostKind::Headless;
        config.hasScript = true;
        config.script = "shot close-the-window\n";
        config.onShot = [](const std::string&, Machine& pc) { pc.closeRequested(); };
        config.onStderr = [](const std::string&) {};
        Session session(config);
        const int status = session.run([&] {
            if (c.report) FatalError("Disk full", "JOINFORM", 0x0A2F, 0x0D17);
            ReadKey();
        });
        EXPECT_EQ(status, c.status) << c.report;
    }
}

TEST(Shot, APictureThatCannotBeWrittenLeavesNoFileAndIsReported) {
    ScratchDirectory dir;
    Frame frame;
    frame.width = 640;
    frame.height = 480;
    frame.rgb.assign(640 * 480 * 3, 0);
    for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = static_cast<uint8_t>(i * 7919 % 251);

    std::string error;
    EXPECT_FALSE(WritePng("no/such/folder/a.png", frame, &error));
    EXPECT_EQ(error, "No such file or directory");
    // A file system that takes only a few bytes: the cut picture is removed.
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = WritePng("cut.png", frame, &error);
    // A picture written over an earlier one that does not fit: the earlier
    // one stays as it was, and nothing is left beside it.
    dir.write("earlier.png", "earlier");
    const bool rewritten = WritePng("earlier.png", frame, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_FALSE(Exists("cut.png"));
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(dir.read("earlier.png"), "earlier");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".earlier.png", 0), 0u) << "a cut picture left beside it";
    // With room, the picture takes the earlier one's place.
    EXPECT_TRUE(WritePng("earlier.png", frame, &error)) << error;
    EXPECT_EQ(dir.read("earlier.png").substr(1, 3), "PNG");
    // A device is written to, never removed.
    EXPECT_FALSE(WritePng("/dev/full", frame, &error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(Exists("/dev/full"));
    // Exclusive: an existing file stays as it was.
    dir.write("taken.png", "mine");
    EXPECT_FALSE(WritePng("taken.png", frame, &error, true));
    EXPECT_EQ(dir.read("taken.png"), "mine");

    // The script's shot reports the file and why.
    SessionConfig config;
    config.title = "ansiview";
    config.host = HostKind::Headless;
    config.hasScript = true;
    config.script = "shot no/such/folder/menu.png\n";
    std::string stderrText;
    config.onStderr = [&](const std::string& line) { stderrText += line + "\n"; };
    Session session(config);
    session.run([] { ReadKey(); });
    EXPECT_EQ(stderrText,
              "ansiview: cannot write no/such/folder/menu.png: No such file or directory\n"
              "script ended while the program waits for input\n");
}
