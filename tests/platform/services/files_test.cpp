// The DOS file services over a Linux directory: the directory search, art
// file reading with its end rules, the error reports and their statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/devices/machine.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::ScratchDirectory;

namespace {

// Every name the search gives for `pattern`, stopping at the repeated one.
std::vector<std::string> Search(const std::string& pattern) {
    std::vector<std::string> names;
    RunHeadless(
        [&] {
            SearchRec record;
            FindFirst(pattern, Archive, record);
            std::string previous;
            while (DosError() == 0 && record.name != previous) {
                names.push_back(record.name);
                previous = record.name;
                FindNext(record);
            }
            EXPECT_EQ(record.name, previous) << "the name stays when nothing more matches";
        },
        "");
    return names;
}

}  // namespace

TEST(DirectorySearch, MatchesOrdinaryFilesByTheExtensionOfTheirDosNamesInListingOrder) {
    ScratchDirectory dir;
    for (const char* name : {"b.ans", "A.ANS", "c.Ans", "readme", "notes.", "x.lit", ".hidden.ans", "d.ansi",
                             "two.dots.ans"})
        dir.write(name, "x");
    std::filesystem::create_directory("folder.ans");
    std::filesystem::create_symlink("A.ANS", "link.ans");
    std::filesystem::create_symlink("missing", "dangling.ans");
    mkfifo("pipe.ans", 0644);

    // d.ansi is D~1.ANS to DOS, and matches as it did there.
    EXPECT_EQ(Search("*.ANS"),
              (std::vector<std::string>{"A.ANS", "B.ANS", "C.ANS", "D~1.ANS", "LINK.ANS", "TWODOT~1.ANS"}));
    EXPECT_EQ(Search("*.lit"), (std::vector<std::string>{"X.LIT"}));
    EXPECT_EQ(Search("*."), (std::vector<std::string>{"NOTES~1", "README"})) << "no extension";
    EXPECT_EQ(Search("*.A?S").size(), 6u);
    EXPECT_EQ(Search("*.*").size(), 7u) << "every file with an extension";
    EXPECT_TRUE(Search("*.TXT").empty());
}

TEST(DirectorySearch, AFolderWhoseEntriesCannotBeLookedUpListsNoFiles) {
    if (geteuid() == 0) GTEST_SKIP() << "root looks up any folder's entries";
    ScratchDirectory dir;
    std::filesystem::create_directory("shut");
    dir.write("shut/A.ANS", "x");
    dir.write("shut/B.ANS", "x");
    chmod("shut", 0555 & ~0111);  // its names readable, its entries not
    const CurrentDirectory shut = FolderDirectory("shut");
    const std::optional<DosNames> listing = ReadDosNames(shut);
    chmod("shut", 0755);
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->entries().empty());
}

TEST(DirectorySearch, OtherCharactersMatchOnlyThemselves) {
    ScratchDirectory dir;
    dir.write("a.a/b", "");  // cannot exist: the slash makes a path
    dir.write("weird.a\x01z", "x");
    EXPECT_TRUE(Search(std::string("*.a\x01z")).empty()) << "no DOS name holds a control byte";
    EXPECT_EQ(Search("*.a_z"), (std::vector<std::string>{"WEIRD~1.A_Z"}));
    EXPECT_TRUE(Search("*.../..").empty());
    EXPECT_TRUE(Search(std::string("*.a\0z", 5)).empty());
}

TEST(ArtFileReading, AListingGivenWithThePlaceIsTheOneNamesAreFirstLookedUpIn) {
    ScratchDirectory dir;
    dir.write("longname2.ans", "2");
    auto listing = ReadDosNames({});
    ASSERT_TRUE(listing);
    // Listed now, longname1.ans would be LONGNA~1 and push longname2.ans to ~2.
    dir.write("longname1.ans", "1");
    dir.write("later.ans", "L");
    RunOptions options;
    options.directory.listing = std::make_shared<const DosNames>(std::move(*listing));
    std::string read;
    RunHeadless(
        [&] {
            for (const char* name : {"LONGNA~1.ANS", "LATER.ANS"}) {
                TextFile f;
                f.reset(name, 100);
                read += static_cast<char>(f.read());
            }
        },
        "", options);
    EXPECT_EQ(read, "2L") << "the given listing's names, and a name it lacks looked for in the folder";
}

TEST(ArtFileReading, SubAndThePhysicalEndEndTheFile) {
    ScratchDirectory dir;
    dir.write("a.ans", std::string("AB\x1a" "C", 4));
    dir.write("empty.ans", "");
    RunHeadless(
        [] {
            TextFile f;
            f.reset("a.ans", 25000);
            EXPECT_FALSE(f.eof());
            EXPECT_EQ(f.read(), 'A');
            EXPECT_EQ(f.read(), 'B');
            EXPECT_TRUE(f.eof()) << "the next character is SUB";
            f.close();
            f.reset("empty.ans", 25000);
            EXPECT_TRUE(f.eof());
            for (int i = 0; i < 3; ++i) EXPECT_EQ(f.read(), 26) << "26 for ever at the physical end";
        },
        "");
}

TEST(ArtFileReading, AMoveHandsOverTheOpenFileAndClosesTheOneMovedFrom) {
    ScratchDirectory dir;
    std::string bytes;
    for (int i = 0; i < 30000; ++i) bytes += static_cast<char>('a' + i % 26);
    dir.write("big.ans", bytes);
    dir.write("other.ans", "XY");
    RunHeadless(
        [&] {
            TextFile first;
            first.reset("big.ans", 100);
            std::string got;
            for (int i = 0; i < 150; ++i) got += static_cast<char>(first.read());  // past one refill
            TextFile second = std::move(first);
            EXPECT_FALSE(first.isOpen());
            TextFile third;
            third.reset("other.ans", 100);
            third = std::move(second);
            EXPECT_FALSE(second.isOpen());
            while (!third.eof()) got += static_cast<char>(third.read());
            EXPECT_EQ(got, bytes) << "the reading goes on where it was, in the buffer and after it";
        },
        "");
}

TEST(ArtFileReading, ABufferRefillKeepsEveryByte) {
    ScratchDirectory dir;
    std::string bytes;
    for (int i = 0; i < 60000; ++i) bytes += static_cast<char>('a' + i % 26);
    dir.write("big.ans", bytes);
    RunHeadless(
        [&] {
            TextFile f;
            f.reset("big.ans", 25000);
            std::string got;
            while (!f.eof()) got += static_cast<char>(f.read());
            EXPECT_EQ(got, bytes);
        },
        "");
}

TEST(ArtFileReading, AFailureEndsWithTheRuntimeErrorReportAndItsNumber) {
    ScratchDirectory dir;
    std::filesystem::create_directory("dir.ans");
    struct Case {
        const char* name;
        int status;
    };
    for (const Case& c : {Case{"gone.ans", 2}, Case{"dir.ans", 5}, Case{"nodir/x.ans", 3}}) {
        auto result = RunHeadless([&] {
            TextFile f;
            f.reset(c.name, 25000);
        }, "");
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.stderrText, "Runtime error " + std::to_string(c.status) + " at 0001:0F3A\n") << c.name;
    }
}

TEST(ApplicationFile, LinesEndWithCrLfAndAppendKeepsWhatWasThere) {
    ScratchDirectory dir;
    dir.write("APPLY.TXT", "old content");
    auto result = RunHeadless([] {
        OpenTextFile("APPLY.TXT", FileMode::Output);
        WriteLine("");
        WriteLine("one");
        CloseFile();
        OpenTextFile("APPLY.TXT", FileMode::Append);
        WriteLine("two");
        CloseFile();
    }, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("APPLY.TXT"), "\r\none\r\ntwo\r\n");
}

TEST(ApplicationFile, FailuresAreFatalErrorsWithTheirMessages) {
    ScratchDirectory dir;
    std::filesystem::create_directory("APPLY.TXT");
    struct Case {
        std::string file;
        std::string message;
        const char* address;
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    const Case cases[] = {
        {"LIMITED.TXT", "Disk full", "0A2F:0D17", 10},  // the line is longer than the limit
        {"APPLY.TXT", "Path/File access error", "0A2F:0C41"},
        {"/dev/full", "Path/File access error", "0A2F:0C41"},  // a device is not a file to add to
        {"no/such/dir/APPLY.TXT", "Path not found", "0A2F:0C41"},
    };
    for (const Case& c : cases) {
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = c.sizeLimit;
        setrlimit(RLIMIT_FSIZE, &limited);
        auto result = RunHeadless([&] {
            OpenTextFile(c.file, FileMode::Append);
            WriteLine("a line that cannot be kept");
            CloseFile();
        }, "key Enter\n");
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(result.status, kFatalErrorStatus) << c.file;
        EXPECT_EQ(result.stderrText.substr(0, result.stderrText.find('\n')),
                  c.message + " in module JOINFORM at address " + c.address)
            << c.file;
        EXPECT_NE(result.stderrText.find("Hit any key to return to system\n"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::directory_iterator("APPLY.TXT"), std::filesystem::directory_iterator());
    EXPECT_FALSE(std::filesystem::exists("LIMITED.TXT")) << "nothing left of a failed file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
        << "no fresh file left behind";
}

TEST(ApplicationFile, AFileThatMayNotBeWrittenGivesPermissionDenied) {
    // Root may write anything, so the refusal is made as an ordinary user.
    ScratchDirectory dir;
    dir.write("APPLY.TXT", "kept");
    chmod("APPLY.TXT", 0444);
    chmod(dir.path().c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        auto result = RunHeadless([] { OpenTextFile("APPLY.TXT", FileMode::Append); }, "key Enter\n");
        const bool ok = result.status == kFatalErrorStatus &&
                        result.stderrText.rfind("Permission denied in module JOINFORM", 0) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("APPLY.TXT"), "kept");
}

TEST(DosNames, DependOnlyOnTheNamesAndStayUniqueHoweverManyShareAStem) {
    std::vector<std::string> names = {"b.ans", "B.ANS", "artwork 2.ans", "artwork 10.ans", "ARTWOR~1.ANS", "x.y.z", "noext"};
    for (int i = 1; i <= 1200; ++i) names.push_back("stem of many " + std::to_string(i) + ".ans");
    const DosNames sorted(names);
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    const DosNames other(reversed);
    ASSERT_EQ(sorted.entries().size(), names.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < sorted.entries().size(); ++i) {
        const DosNames::Entry& e = sorted.entries()[i];
        EXPECT_EQ(e.dosName, other.entries()[i].dosName) << "the directory's order does not matter";
        EXPECT_TRUE(IsDosName(e.dosName)) << e.dosName;
        EXPECT_TRUE(seen.insert(e.dosName).second) << e.dosName << " twice";
        ASSERT_NE(sorted.realName(e.dosName), nullptr);
        EXPECT_EQ(*sorted.realName(e.dosName), e.realName);
    }
    auto dos = [&](const std::string& real) { return *sorted.dosName(real); };
    // "artwork 2" lists before "artwork 10", and the 8.3 name ARTWOR~1.ANS
    // keeps its own.
    EXPECT_EQ(dos("artwork 2.ans"), "ARTWOR~2.ANS");
    EXPECT_EQ(dos("artwork 10.ans"), "ARTWOR~3.ANS");
    EXPECT_EQ(dos("ARTWOR~1.ANS"), "ARTWOR~1.ANS");
    EXPECT_EQ(dos("B.ANS"), "B.ANS");
    EXPECT_EQ(dos("b.ans"), "B~1.ANS");
    EXPECT_EQ(dos("x.y.z"), "XY~1.Z");
    EXPECT_EQ(dos("noext"), "NOEXT");
    EXPECT_EQ(dos("stem of many 9.ans"), "STEMOF~9.ANS");
    EXPECT_EQ(dos("stem of many 10.ans"), "STEMO~10.ANS");
    EXPECT_EQ(dos("stem of many 1200.ans"), "STE~1200.ANS");
    EXPECT_EQ(*sorted.realName("stemo~10.ans"), "stem of many 10.ans") << "letter case ignored";
    EXPECT_EQ(sorted.realName("NOSUCH.ANS"), nullptr);
}

namespace {

// Names of the characters the listing order treats apart: digits (zeros
// too), letters of both cases, a dot, a space, a byte of UTF-8.
TEST(DosNames, TheListingKeyOrdersAsTheListingOrder) {
    uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const std::string alphabet = "0019aAzZ._ ~\xC3";
    std::vector<std::string> names;
    for (int n = 0; n < 400; ++n) {
        std::string name;
        const unsigned length = next() % 14;
        for (unsigned i = 0; i < length; ++i) name += alphabet[next() % alphabet.size()];
        names.push_back(name);
    }
    names.push_back("a" + std::string(12, '7'));
    names.push_back("a" + std::string(11, '9'));
    names.push_back("a0000000000" + std::string(11, '9'));
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const std::string ka = ListingOrderKey(a), kb = ListingOrderKey(b);
            const bool keyLess = ka != kb ? ka < kb : a < b;
            ASSERT_EQ(keyLess, ListingOrderLess(a, b)) << a << " | " << b;
        }
}

}  // namespace
