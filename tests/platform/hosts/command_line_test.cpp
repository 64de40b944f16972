// Both programs' command lines, run as a person runs them: the real
// programs with arguments, the status and the first lines they print. Every
// run is without a display, so a case that should end before any window
// would otherwise show itself by another status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/start_place.h"
#include "support/test_support.h"

using testing_support::RunProgram;
using testing_support::ScratchDirectory;
using Outcome = testing_support::ProgramOutcome;

namespace {

std::string FirstLine(const std::string& text, int which = 0) {
    size_t start = 0;
    for (int i = 0; i < which && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || start >= text.size()) return "";
    return text.substr(start, text.find('\n', start) - start);
}

struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    bool onStdout;     // where the first line goes
    std::string line;  // the first line
    std::vector<std::string> env = {};
    std::string stdoutTo = "";  // see RunProgram
};

}  // namespace

TEST(CommandLine, OptionsAndOperandsGiveTheirStatusAndFirstLine) {
    ScratchDirectory dir;
    std::filesystem::create_directory("art");
    dir.write("art/ONE.ANS", "x");
    dir.write("junk.zip", "this is no archive");
    dir.write("plain.txt", "x");
    mkfifo("pipe.ans", 0644);
    dir.write("esc.txt", "key Esc\n");
    std::filesystem::create_directory("many");
    for (int i = 1; i <= 4100; ++i) dir.write("many/F" + std::to_string(10000 + i).substr(1) + ".ANS", "x");
    std::filesystem::create_directory("long");
    dir.write("long/readme.markdownfile", "x");
    ASSERT_EQ(std::system("cd art && zip -q -9 ../full.zip ONE.ANS && zip -q -P secret ../secret.zip ONE.ANS && "
                          "cd .. && head -c 40 full.zip > cut.zip && zip -q secret.zip plain.txt"),
              0);
    const std::vector<std::string> headless = {"VANTO_HOST=headless", "VANTO_SCRIPT=esc.txt"};
    const std::string version = VANTO_EXPECTED_VERSION;
    const Case cases[] = {
        {"ansiview", {"--version"}, 0, true, "ansiview " + version},
        {"joinform", {"--version"}, 0, true, "joinform " + version},
        {"ansiview", {"--help"}, 0, true, "Usage: ansiview [OPTION]... [PLACE]"},
        {"joinform", {"--help"}, 0, true, "Usage: joinform [OPTION]... [DIR]"},
        {"ansiview", {"--help", "--bogus"}, 0, true, "Usage: ansiview [OPTION]... [PLACE]"},
        {"ansiview", {"--bogus"}, 2, false, "ansiview: unknown option '--bogus'"},
        {"ansiview", {"-h"}, 2, false, "ansiview: unknown option '-h'"},
        {"joinform", {"--versio"}, 2, false, "joinform: unknown option '--versio'"},
        {"ansiview", {"art", "art"}, 2, false, "ansiview: one PLACE only, not also 'art'"},
        {"joinform", {"art", "x"}, 2, false, "joinform: one DIR only, not also 'x'"},
        {"ansiview", {"art", "--help"}, 2, false, "ansiview: one PLACE only, not also '--help'"},
        {"ansiview", {"--", "--help"}, 2, false, "ansiview: cannot open '--help': No such file or directory"},
        {"ansiview", {"missing"}, 2, false, "ansiview: cannot open 'missing': No such file or directory"},
        {"ansiview", {"art/missing/x.ans"}, 2, false,
         "ansiview: cannot open 'art/missing/x.ans': No such file or directory"},
        {"ansiview", {""}, 2, false, "ansiview: cannot open '': No such file or directory"},
        {"ansiview", {"bad\x01name"}, 2, false, "ansiview: cannot open 'bad\\x01name': No such file or directory"},
        {"ansiview", {"pipe.ans"}, 2, false,
         "ansiview: cannot open 'pipe.ans': not a directory, an art file or an art pack"},
        {"ansiview", {"/dev/null"}, 2, false,
         "ansiview: cannot open '/dev/null': not a directory, an art file or an art pack"},
        {"ansiview", {"junk.zip"}, 2, false,
         "ansiview: cannot open 'junk.zip': not an archive of a kind that can be read, or damaged beyond recognition"},
        {"ansiview", {"cut.zip"}, 2, false, "ansiview: cannot open 'cut.zip': corrupt archive: "},
        {"ansiview", {"secret.zip"}, 0, false, "ansiview: secret.zip: left out ONE.ANS: it is encrypted", headless},
        {"ansiview", {"full.zip"}, 0, false, "", headless},
        {"joinform", {"full.zip"}, 2, false, "joinform: cannot open 'full.zip': Not a directory"},
        {"joinform", {"plain.txt"}, 2, false, "joinform: cannot open 'plain.txt': Not a directory"},
        {"joinform", {"missing"}, 2, false, "joinform: cannot open 'missing': No such file or directory"},
        {"joinform", {"/proc"}, 2, false, "joinform: cannot write in '/proc': no file can be made there"},
        {"ansiview", {"--help"}, 1, false, "ansiview: cannot write to standard output: No space left on device", {},
         "/dev/full"},
        {"joinform", {"--version"}, 1, false, "joinform: cannot write to standard output: No space left on device", {},
         "/dev/full"},
        {"ansiview", {"--version"}, 1, false, "ansiview: cannot write to standard output: Bad file descriptor", {},
         "closed"},
        {"joinform", {"--help"}, 1, false, "joinform: cannot write to standard output: Bad file descriptor", {},
         "closed"},
        {"ansiview", {"many/F2000.ANS"}, 0, false, "", headless},
        {"ansiview", {"many/F4000.ANS"}, 0, false,
         "ansiview: many/F4000.ANS is name 4000 of the *.ANS list, which holds only the first 2000: the menu starts "
         "at the top",
         headless},
        {"ansiview", {"long/readme.markdownfile"}, 0, false, "", headless},
    };
    for (const Case& c : cases) {
        std::string what = c.program;
        for (const std::string& a : c.args) what += " [" + a + "]";
        const Outcome got = RunProgram(c.program, c.args, c.env, c.stdoutTo);
        EXPECT_EQ(got.status, c.status) << what << "\n" << got.err;
        const std::string first = FirstLine(c.onStdout ? got.out : got.err);
        if (c.line.size() > 2 && c.line.substr(c.line.size() - 2) == ": ")
            EXPECT_EQ(first.substr(0, c.line.size()), c.line) << what;  // a reason from a library follows
        else
            EXPECT_EQ(first, c.line) << what;
        EXPECT_EQ(c.onStdout ? got.err : got.out, "") << what << ": nothing on the other stream";
        const bool usage = c.status == 2 && c.line.find(": cannot ") == std::string::npos;
        if (c.status != 2 && !c.onStdout) {
            EXPECT_EQ(FirstLine(got.err, 1), "") << what << ": one line only";
            continue;
        }
        if (usage) {
            EXPECT_EQ(FirstLine(got.err, 1), "Try '" + std::string(c.program) + " --help' for more information.")
                << what;
        }
    }
}

TEST(CommandLine, JoinformRefusesAFolderItCannotWriteInBeforeAnyWindow) {
    ScratchDirectory dir;
    chmod(dir.path().c_str(), 0711);  // nobody may pass through
    std::filesystem::create_directory("locked");
    chmod("locked", 0555);
    const Outcome got = RunProgram("joinform", {"locked"}, {}, "", true);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(FirstLine(got.err), "joinform: cannot write in 'locked': Permission denied");
    // Started there with no DIR (a launcher's directory), the same at once.
    ASSERT_EQ(chdir("locked"), 0);
    const Outcome here = RunProgram("joinform", {}, {}, "", true);
    ASSERT_EQ(chdir(".."), 0);
    chmod("locked", 0755);
    EXPECT_EQ(here.status, 2);
    EXPECT_EQ(here.err, "joinform: cannot write in the current directory '" + dir.path() +
                            "/locked': Permission denied\n");
}

TEST(CommandLine, HelpNamesEveryOptionVariableKeyAndStatus) {
    struct Expect {
        const char* program;
        std::vector<const char*> words;
    };
    const Expect expects[] = {
        {"ansiview",
         {"--help", "--version", "--", "VANTO_HOST", "VANTO_SCRIPT", "VANTO_MOUSE", "VANTO_CPS", "Enter", "arrows",
          "  S ", "  E ", "A, L", "Esc", "pause", "Alt+Enter", "\n  0 ", "\n  1 ", "\n  N ", "\n  2 ", "\n  3 ",
          "\n  124 ", "128+N"}},
        {"joinform",
         {"--help", "--version", "VANTO_HOST", "VANTO_SCRIPT", "VANTO_MOUSE", "Space, Enter", "Home, End",
          "Backspace, Delete", "APPLY.TXT", "\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  124 ", "128+N"}},
    };
    for (const Expect& e : expects) {
        const Outcome got = RunProgram(e.program, {"--help"});
        for (const char* word : e.words) EXPECT_NE(got.out.find(word), std::string::npos) << e.program << ": " << word;
        // Only what the program reads: joinform shows no art, so takes no
        // pace for it and no line ends.
        if (std::string(e.program) == "joinform")
            for (const char* word : {"VANTO_CPS", "--lf", "--export"})
                EXPECT_EQ(got.out.find(word), std::string::npos) << "joinform: " << word;
        size_t start = 0;
        for (size_t end; (end = got.out.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << e.program << ": a line too long for a terminal";
    }
}

TEST(CommandLine, APlaceOpensAsThePcsCurrentDirectoryAndShotsStayWhereTheyWereAsked) {
    ScratchDirectory dir;
    std::filesystem::create_directory("art");
    dir.write("art/ONE.ANS", "x");
    dir.write("script.txt", "shot here.png\nkey Esc\n");
    dir.write("jscript.txt", "wait 200\nkey Down Down Down Down Enter\n");
    const std::vector<std::string> env = {"VANTO_HOST=headless", "VANTO_SCRIPT=script.txt"};
    for (const std::string& place : {std::string("art"), std::string("art/ONE.ANS"), dir.path() + "/art/"}) {
        std::filesystem::remove("here.png");
        const Outcome got = RunProgram("ansiview", {place}, env);
        EXPECT_EQ(got.status, 0) << place << ": " << got.err;
        EXPECT_TRUE(std::filesystem::exists("here.png")) << place << ": the shot goes where the script runs";
        EXPECT_FALSE(std::filesystem::exists("art/here.png")) << place;
    }
    const Outcome joined = RunProgram("joinform", {"art"}, {"VANTO_HOST=headless", "VANTO_SCRIPT=jscript.txt"});
    EXPECT_EQ(joined.status, 0) << joined.err;
}

TEST(CommandLine, JoinformWritesTheApplicationAndItsBackupInTheDirectoryNamed) {
    ScratchDirectory dir;
    std::filesystem::create_directory("forms");
    // Tick the artist, APPLY, a handle and every other field empty, then DONE.
    std::string script = "wait 200\nkey Space\n";
    for (int i = 0; i < 6; ++i) script += "key Down\n";
    script += "key Enter\ntype Alice\nkey Enter\n";
    for (const int fields : {13, 7, 10}) {
        for (int i = 0; i < fields; ++i) script += "key Enter\n";
        script += "key Enter\nwait 0\nwait 0\n";
    }
    dir.write("apply.txt", script + "key Enter\n");
    const std::vector<std::string> env = {"VANTO_HOST=headless", "VANTO_SCRIPT=apply.txt"};
    for (int run = 0; run < 2; ++run) EXPECT_EQ(RunProgram("joinform", {"forms"}, env).status, 124);
    EXPECT_TRUE(std::filesystem::is_regular_file("forms/APPLY.TXT"));
    EXPECT_TRUE(std::filesystem::is_regular_file("forms/APPLY.BAK")) << "the first run's file, kept";
    EXPECT_EQ(dir.read("forms/APPLY.TXT"), dir.read("forms/APPLY.BAK"));
    EXPECT_NE(dir.read("forms/APPLY.TXT").find("Handle    : Alice"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("APPLY.TXT"));
    EXPECT_FALSE(std::filesystem::exists("APPLY.BAK"));
}

TEST(StartPlace, AnArtFileIsHighlightedByItsDosNameAndItsPlaceInItsList) {
    ScratchDirectory dir;
    std::filesystem::create_directory("art");
    for (const char* name : {"b.ans", "a long name.ans", "readme.markdownfile", "Z.ANS", ".hidden.ans"})
        dir.write(std::string("art/") + name, "x");
    // Art of the menu's extensions whose first bytes look like an archive's.
    dir.write("art/zeros.ans", std::string(1024, '\0'));
    dir.write("art/pk.lit", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    struct Case {
        const char* operand;
        const char* highlight;
        size_t listPosition;
    };
    for (const Case& c : {Case{"art/b.ans", "B.ANS", 2}, Case{"art/a long name.ans", "ALONGN~1.ANS", 1},
                          Case{"art/readme.markdownfile", "README~1.MAR", 1}, Case{"art/Z.ANS", "Z.ANS", 3},
                          Case{"art/.hidden.ans", ".hidden.ans", 0}, Case{"art/zeros.ans", "ZEROS.ANS", 4},
                          Case{"art/pk.lit", "PK.LIT", 1}, Case{"art", "", 0}}) {
        std::string error;
        const auto place = platform::ResolveStartPlace(c.operand, platform::PlaceKinds::ArtPlaces, error);
        ASSERT_TRUE(place) << c.operand << ": " << error;
        EXPECT_EQ(place->highlight, c.highlight) << c.operand;
        EXPECT_EQ(place->listPosition, c.listPosition) << c.operand;
        EXPECT_FALSE(place->directory.mounted().isPack()) << c.operand;
    }
}
