// What APPLY.TXT is when a page ends decides what follows: a whole new file,
// a link replaced and never followed, or the platform's fatal error report
// with the file left as it was. A section is never seen half-written.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/devices/machine.h"
#include "platform/services/graphics_keyboard_files.h"
#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

// The kit's directory lies inside the scratch directory, so that a link can
// point outside it.
const std::string kKit = "kit";

// Types the handle into the first field, then leaves all 14 fields. The focus is now on CONTINUE,
// and the page has not ended yet.
const std::string kUntilGeneralEnd = ApplyWith({1}) + "type Mine\n" + Enters(kGeneralFields);
// On the artist page after the general-information page was left.
const std::string kUntilArtistPage = kUntilGeneralEnd + ContinueKey("Enter");
// `shot change` changes the world just before the page ends; the last Enter
// answers "Hit any key" after a failure.
const std::string kLeaveGeneralPage = "shot change\n" + ContinueKey("Enter") + "key Enter\n";
// The change happens on arrival at the artist page, before its fields are left; its section is
// written only when the page ends.
const std::string kLeaveArtistPage = "shot change\n" + EmptyPage(kArtistFields) + "key Enter\n";

const char* kGeneralSectionStart = "\r\n[GENERAL INFO]\r\n\r\nHandle    : Mine\r\n";
// The 4 is the length of "Mine", the only answer typed; the artist page is left empty. Both
// sections together make 284 + 354 = 638 bytes. A change to the typed handle or to a section's
// layout has to be carried over here.
constexpr size_t kGeneralBytes = 280 + 4, kArtistBytes = 354;
const std::string kEarlier = "an earlier application\r\n";
const std::string kPrecious = "not joinform's to write\r\n";

// A file that cannot be opened reads as an empty string, which equals none of the texts expected
// here. Opening a FIFO would block, so APPLY.TXT is read only after its type is checked.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExpectFatal(int status, const std::string& stderrText, const std::string& message) {
    EXPECT_EQ(status, platform::kFatalErrorStatus);
    // `rfind` with position 0 tests for a prefix: the message must open the error text. The
    // address itself is left open here.
    EXPECT_EQ(stderrText.rfind(message + " in module JOINFORM at address ", 0), 0u) << stderrText;
    EXPECT_NE(stderrText.find("\nHit any key to return to system\n"), std::string::npos) << stderrText;
}

// What a regular APPLY.TXT holds: the whole sections of the pages left.
enum class Holds { Nothing, Earlier, General, GeneralAndArtist, Artist };

::testing::AssertionResult HoldsWholeSections(const std::string& bytes, Holds holds) {
    // The exact size catches a cut-off or doubled section, the prefix a wrong one. With both
    // sections, the first artist heading must stand at byte 284, right behind the general section.
    // `Nothing` never matches: it goes with the cases where no regular file is expected.
    const size_t size = bytes.size();
    bool ok = false;
    switch (holds) {
        case Holds::Nothing: ok = false; break;
        case Holds::Earlier: ok = bytes == kEarlier; break;
        case Holds::General: ok = size == kGeneralBytes && bytes.rfind(kGeneralSectionStart, 0) == 0; break;
        case Holds::GeneralAndArtist:
            ok = size == kGeneralBytes + kArtistBytes && bytes.rfind(kGeneralSectionStart, 0) == 0 &&
                 bytes.find("\r\n\r\n[ANSI/VGA Artist Application]\r\n") == kGeneralBytes;
            break;
        case Holds::Artist: ok = size == kArtistBytes && bytes.rfind("\r\n\r\n[ANSI/VGA Artist Application]", 0) == 0;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << size << " bytes: " << ::testing::PrintToString(bytes.substr(0, 60));
}

// The names in the kit's directory other than the two the program may make.
std::set<std::string> StrayNames(const std::string& directory) {
    // A new file written under another name and left there after a failure would show up in this
    // set.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename();
        if (name != "APPLY.TXT" && name != "APPLY.BAK") names.insert(name);
    }
    return names;
}

// The kit's directory becomes a filesystem of one 4 KB block, in a mount
// namespace of the child's own; false where the system allows none.
bool MountFourKilobyteDisk() {
    // The ids are read before `unshare`: in a new user namespace without a mapping, both calls
    // would return the overflow id instead of the caller's own.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The user namespace gives the child the right to mount inside its own mount namespace, so no
    // real root is needed.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The flush makes the kernel's answer to the write visible, so a refused mapping comes back as
    // false.
    auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out.flush());
    };
    // Has to come before the group mapping: without it the kernel refuses a `gid_map` written by
    // an unprivileged process.
    put("/proc/self/setgroups", "deny");
    // Maps root inside to the caller outside, one id each: uid 1000 gives "0 1000 1".
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return false;
    // Takes all mounts out of propagation, so the small disk does not appear in the parent's
    // namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // The file with the general section takes up the only block. The 638 bytes of both sections
    // would fit into it, so "Disk full" comes from a second file that needs a block of its own.
    if (mount("tmpfs", kKit.c_str(), "tmpfs", 0, "size=4k") != 0) return false;
    // Entered only after the mount: a process already inside would stay in the directory hidden
    // beneath it.
    return chdir(kKit.c_str()) == 0;
}

}  // namespace

// The general page starts the file: an earlier file, link or FIFO moves to APPLY.BAK, and a new
// regular file takes its name. The artist page adds to the file: a link or FIFO found there is
// refused and left in place, and no backup is made. A missing file is simply created on either
// page.
TEST(ApplicationFileFailure, WhatTheFileIsWhenAPageEndsDecidesWhatFollows) {
    enum class Page { General, Artist };
    enum class Kind { Missing, File, Link, Fifo, Directory };
    const struct Case {
        const char* what;
        Page page;  // the page whose end meets the file
        // It runs in the child, at `shot change`, so a lowered limit there does not touch the test
        // itself.
        std::function<void()> change;  // run just before that page ends, in the kit's directory
        bool asNobody;
        bool onFourKilobyteDisk;
        const char* message;  // the fatal error, or none
        Kind kind;            // what APPLY.TXT is afterwards
        Holds holds;          // and what it holds when it is a file
        Kind backup;          // what APPLY.BAK is afterwards
    } cases[] = {
        {"missing", Page::General, [] {}, false, false, nullptr, Kind::File, Holds::General, Kind::Missing},
        {"an earlier file", Page::General, [] { std::ofstream("APPLY.TXT") << kEarlier; }, false, false, nullptr,
         Kind::File, Holds::General, Kind::File},
        {"a link to a file outside", Page::General, [] { fs::create_symlink("../precious.txt", "APPLY.TXT"); },
         false, false, nullptr, Kind::File, Holds::General, Kind::Link},
        {"a link to nothing outside", Page::General, [] { fs::create_symlink("../created.txt", "APPLY.TXT"); },
         false, false, nullptr, Kind::File, Holds::General, Kind::Link},
        {"a link to a full device", Page::General, [] { fs::create_symlink("/dev/full", "APPLY.TXT"); }, false,
         false, nullptr, Kind::File, Holds::General, Kind::Link},
        {"a FIFO", Page::General, [] { mkfifo("APPLY.TXT", 0644); }, false, false, nullptr, Kind::File,
         Holds::General, Kind::Fifo},
        {"a directory", Page::General, [] { fs::create_directory("APPLY.TXT"); }, false, false,
         "Path/File access error", Kind::Directory, Holds::Nothing, Kind::Missing},
        {"a read-only file", Page::General,
         [] {
             // The stream is a temporary that closes at the end of the statement, so the text is
             // in the file before its mode changes. The directory stays writable, so the system
             // would allow a rename; the run must still report the file as not writable.
             std::ofstream("APPLY.TXT") << kEarlier;
             chmod("APPLY.TXT", 0444);
         },
         true, false, "Permission denied", Kind::File, Holds::Earlier, Kind::Missing},
        {"in a read-only directory", Page::General, [] { chmod(".", 0555); }, true, false, "Permission denied",
         Kind::Missing, Holds::Nothing, Kind::Missing},
        {"the first section", Page::Artist, [] {}, false, false, nullptr, Kind::File, Holds::GeneralAndArtist,
         Kind::Missing},
        {"missing again", Page::Artist, [] { fs::remove("APPLY.TXT"); }, false, false, nullptr, Kind::File,
         Holds::Artist, Kind::Missing},
        {"made read-only", Page::Artist, [] { chmod("APPLY.TXT", 0444); }, true, false, "Permission denied",
         Kind::File, Holds::General, Kind::Missing},
        {"under a file-size limit", Page::Artist,
         [] {
             // The limit equals the present size of 284 bytes, so neither an appended byte nor a
             // full copy of 638 bytes fits under it.
             const rlim_t size = fs::file_size("APPLY.TXT");
             const rlimit limit{size, size};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         false, false, "Disk full", Kind::File, Holds::General, Kind::Missing},
        {"on a full disk", Page::Artist, [] {}, false, true, "Disk full", Kind::File, Holds::General,
         Kind::Missing},
        {"replaced by a link to a file outside", Page::Artist,
         [] {
             // The old name has to go first, because `create_symlink` fails on a name that exists.
             fs::remove("APPLY.TXT");
             fs::create_symlink("../precious.txt", "APPLY.TXT");
         },
         false, false, "Path/File access error", Kind::Link, Holds::Nothing, Kind::Missing},
        {"replaced by a FIFO", Page::Artist,
         [] {
             fs::remove("APPLY.TXT");
             mkfifo("APPLY.TXT", 0644);
         },
         false, false, "Path/File access error", Kind::Fifo, Holds::Nothing, Kind::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page == Page::General ? "general page, " : "artist page, ") + c.what);
        ScratchDirectory dir;
        // Lets the unprivileged child pass through the scratch directory to reach the kit.
        chmod(dir.path().c_str(), 0755);
        fs::create_directory(kKit);
        chmod(kKit.c_str(), 0777);
        // Writing would need only the open mode set above; ownership is needed because a case
        // calls `chmod` on the directory from inside the child, which only its owner or root may
        // do.
        if (c.asNobody && chown(kKit.c_str(), 65534, 65534) != 0) FAIL() << "cannot hand the kit to nobody";
        std::ofstream("precious.txt") << kPrecious;
        const std::string kit = dir.path() + "/" + kKit;
        auto options = AtShot("change", c.change);
        if (c.onFourKilobyteDisk) {
            // The disk goes with the child: what is on it is looked at there.
            options.after = [](platform::Machine&) {
                fs::copy_file("APPLY.TXT", "../seen/APPLY.TXT");
                for (const std::string& name : StrayNames(".")) std::ofstream("../seen/" + name);
            };
            // Made before the fork, on the ordinary disk, so what the child puts there outlives
            // its mount.
            fs::create_directory("seen");
        }
        const std::string script =
            c.page == Page::General ? kUntilGeneralEnd + kLeaveGeneralPage : kUntilArtistPage + kLeaveArtistPage;
        const auto outcome = RunInChild(script, options, c.asNobody, [&] {
            alarm(30);  // a run that blocks on the file fails instead of hanging
            if (c.onFourKilobyteDisk && !MountFourKilobyteDisk()) {
                // A marker file carries the reason to the parent, since ChildOutcome does not keep
                // the child's exit code. The current directory is still the scratch directory at
                // this point.
                std::ofstream("no-namespace");
                _exit(97);
            }
            // Only the child moves into the kit; the parent stays in the scratch directory, so its
            // relative names below, such as "precious.txt", are resolved there.
            if (!c.onFourKilobyteDisk && chdir(kKit.c_str()) != 0) _exit(96);
        });
        if (fs::exists("no-namespace")) {
            std::cout << "[ NOTE ] no mount namespace here: the full-disk case is left out\n";
            continue;
        }
        // `exited` needs exit code 0, so the alarm's signal, a crash and the early exits of the
        // setup all end up here.
        ASSERT_TRUE(outcome.exited) << "the run blocked or crashed";
        if (c.message)
            ExpectFatal(outcome.status, outcome.stderrText, c.message);
        else
            EXPECT_EQ(outcome.status, 124) << outcome.stderrText;

        const std::string seen = c.onFourKilobyteDisk ? dir.path() + "/seen" : kit;
        // Looks at the name itself without following it, so a link is not taken for the file it
        // points to.
        const fs::file_status apply = fs::symlink_status(seen + "/APPLY.TXT");
        switch (c.kind) {
            case Kind::File:
                // An ASSERT, because going on to read a FIFO or a directory would block or
                // mislead.
                ASSERT_TRUE(fs::is_regular_file(apply));
                EXPECT_TRUE(HoldsWholeSections(Read(seen + "/APPLY.TXT"), c.holds));
                break;
            case Kind::Link: EXPECT_TRUE(fs::is_symlink(apply)); break;
            case Kind::Fifo: EXPECT_TRUE(fs::is_fifo(apply)); break;
            case Kind::Directory: EXPECT_TRUE(fs::is_directory(apply)); break;
            // A link to nothing would still count as existing here, since the status is that of
            // the link.
            case Kind::Missing: EXPECT_FALSE(fs::exists(apply)); break;
        }

        const fs::file_status backup = fs::symlink_status(seen + "/APPLY.BAK");
        switch (c.backup) {
            case Kind::File: EXPECT_EQ(Read(seen + "/APPLY.BAK"), kEarlier); break;
            case Kind::Link: EXPECT_TRUE(fs::is_symlink(backup)); break;
            case Kind::Fifo: EXPECT_TRUE(fs::is_fifo(backup)); break;
            case Kind::Directory: EXPECT_TRUE(fs::is_directory(backup)); break;
            case Kind::Missing: EXPECT_FALSE(fs::exists(backup)) << "no backup"; break;
        }
        EXPECT_EQ(Read("precious.txt"), kPrecious) << "a link's target is never written";
        EXPECT_FALSE(fs::exists("created.txt")) << "nothing is made outside the kit's directory";
        // In the full-disk case this looks at the names copied into `seen`, otherwise at the kit
        // itself.
        EXPECT_EQ(StrayNames(seen), std::set<std::string>{}) << "no fresh file left behind";
    }
}

TEST(ApplicationFileFailure, ASignalInTheMiddleOfASectionLeavesWholeSectionsOnly) {
    for (const int signal : {SIGTERM, SIGHUP})
        for (const size_t line : {size_t{3}, size_t{18 + 5}}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " after line " + std::to_string(line));
            ScratchDirectory dir;
            // Gives the first section something to lose: a file cut short in place would match
            // neither permitted content.
            dir.write("APPLY.TXT", kEarlier);
            RunOptions options;
            options.before = [signal, line](platform::Machine& pc) {
                // The counter lives in the mutable lambda and runs on across both sections, which
                // is why the second value includes the first section's 18 lines.
                testing_support::Observer(pc).onLine = [signal, line, written = size_t{0}](platform::Machine&) mutable {
                    if (++written == line) raise(signal);
                };
            };
            // The outcome is ignored on purpose, as death by the signal is allowed; only the bytes
            // left behind are judged.
            RunInChild(kUntilArtistPage + EmptyPage(kArtistFields) + "key Enter\n", options, false);
            // Whether the signal ends the program at once or once the
            // section is in, the file holds whole sections.
            const std::string bytes = dir.read("APPLY.TXT");
            // Before the general section is complete, only the earlier text or the whole new
            // section may be there. After it, the general section must be there, with the artist
            // section whole or absent.
            if (line < 18)
                EXPECT_TRUE(HoldsWholeSections(bytes, Holds::Earlier) || HoldsWholeSections(bytes, Holds::General));
            else
                EXPECT_TRUE(HoldsWholeSections(bytes, Holds::General) ||
                            HoldsWholeSections(bytes, Holds::GeneralAndArtist));
        }
}

TEST(ApplicationFile, AnEarlierApplicationIsKeptAsTheBackupWhenANewOneStarts) {
    ScratchDirectory dir;
    chmod(dir.path().c_str(), 0777);
    const std::string complete =
        ApplyWith({1}) + Page(kGeneralFields, {"First"}) + Page(kArtistFields, {"drawing"}) +
        Page(kParagraphLines, {"why"}) + "key Enter\n";
    ASSERT_EQ(RunJoinform(complete).status, 124);
    const std::string firstApplication = dir.read("APPLY.TXT");
    ASSERT_EQ(CrLfLines(firstApplication).size(), 18u + 18u + 16u);
    // The next run must replace this older backup, not keep it.
    dir.write("APPLY.BAK", "an older backup");

    // The second run is abandoned on the artist page.
    const std::string abandoned = ApplyWith({1}) + Page(kGeneralFields, {"Second"}) + "type half an ans\n";
    ASSERT_EQ(RunJoinform(abandoned).status, 124);
    EXPECT_EQ(dir.read("APPLY.BAK"), firstApplication) << "byte for byte";
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    ASSERT_EQ(lines.size(), 18u);
    // An empty line, the heading and another empty line come first, so the handle is at index 3.
    EXPECT_EQ(lines[3], "Handle    : Second");

    // The backup cannot be made: the directory is read-only, or a directory
    // holds its name. The earlier application stays as it was.
    const struct {
        const char* what;
        std::function<void()> make;
        bool asNobody;  // root could write into a read-only directory
        const char* message;
    } failures[] = {
        {"a read-only directory", [&] { chmod(dir.path().c_str(), 0555); }, true, "Permission denied"},
        {"a directory named APPLY.BAK", [] { fs::create_directory("APPLY.BAK"); }, false, "Path/File access error"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Undoes the previous round: its read-only mode would keep an unprivileged test from
        // replacing the files below.
        chmod(dir.path().c_str(), 0777);
        // Removes a backup file or a directory of that name, so that each failure has a single
        // cause.
        fs::remove_all("APPLY.BAK");
        dir.write("APPLY.TXT", firstApplication);
        // The file itself stays writable for the unprivileged child, so the refusal can come only
        // from the directory.
        chmod("APPLY.TXT", 0666);
        // Runs in the parent before the fork, so the obstacle is in place from the start of the
        // run.
        f.make();
        const auto outcome = RunInChild(abandoned + "key Enter\n", {}, f.asNobody);
        ASSERT_TRUE(outcome.exited);
        ExpectFatal(outcome.status, outcome.stderrText, f.message);
        // Unlike ExpectFatal, this pins the address too: both failures must be reported at the
        // same place.
        EXPECT_NE(outcome.stderrText.find(" at address 0A2F:0C41\n"), std::string::npos)
            << "reported as the open would be: " << outcome.stderrText;
        EXPECT_EQ(dir.read("APPLY.TXT"), firstApplication);
        EXPECT_EQ(StrayNames(dir.path()), std::set<std::string>{});
    }
    chmod(dir.path().c_str(), 0777);
}
