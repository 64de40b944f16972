// APPLY.TXT that cannot be written: the run ends with the platform's fatal
// error report, and what earlier pages wrote stays in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/jfio.h"
#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;

namespace {

// On the artist page after the general-information page was left; the
// `shot change` line lets a test change the world right there.
const std::string kUntilArtistPage = ApplyWith({1}) + "type Mine\n" + Enters(kGeneralFields) + ContinueKey("Enter");
const std::string kLeaveArtistPage = "shot change\n" + EmptyPage(kArtistFields) + "key Enter\n";

const char* kGeneralSectionStart = "\r\n[GENERAL INFO]\r\n\r\nHandle    : Mine\r\n";

void ExpectFatal(int status, const std::string& stderrText, const std::string& message) {
    EXPECT_EQ(status, platform::kFatalErrorStatus);
    EXPECT_EQ(stderrText.rfind(message + " in module JOINFORM at address ", 0), 0u) << stderrText;
    EXPECT_NE(stderrText.find("\nHit any key to return to system\n"), std::string::npos) << stderrText;
}

}  // namespace

TEST(ApplicationFileFailure, AReadOnlyDirectoryRefusesTheFirstSection) {
    ScratchDirectory dir;
    chmod(dir.path().c_str(), 0555);
    const auto outcome = RunInChild(kUntilArtistPage + "key Enter\n", {}, /*asNobody=*/true);
    ASSERT_TRUE(outcome.exited);
    ExpectFatal(outcome.status, outcome.stderrText, "Permission denied");
    EXPECT_FALSE(std::filesystem::exists("APPLY.TXT"));
}

TEST(ApplicationFileFailure, AFileMadeReadOnlyKeepsTheSectionsBefore) {
    ScratchDirectory dir;
    chmod(dir.path().c_str(), 0777);
    const auto options = AtShot("change", [] { chmod("APPLY.TXT", 0444); });
    const auto outcome = RunInChild(kUntilArtistPage + kLeaveArtistPage, options, /*asNobody=*/true);
    ASSERT_TRUE(outcome.exited);
    ExpectFatal(outcome.status, outcome.stderrText, "Permission denied");
    const std::string bytes = dir.read("APPLY.TXT");
    EXPECT_EQ(bytes.rfind(kGeneralSectionStart, 0), 0u);
    EXPECT_EQ(CrLfLines(bytes).size(), 18u) << "the general section whole, nothing of the artist page";
    EXPECT_EQ(bytes.size(), 280u + 4u);
}

TEST(ApplicationFileFailure, AFullDiskKeepsTheSectionsBefore) {
    ScratchDirectory dir;
    // The disk fills up while the applicant is on the artist page: no byte
    // more fits than the file already holds.
    const auto options = AtShot("change", [] {
        const rlim_t size = std::filesystem::file_size("APPLY.TXT");
        const rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    const auto outcome =
        RunInChild(kUntilArtistPage + kLeaveArtistPage, options, /*asNobody=*/false, [] { signal(SIGXFSZ, SIG_IGN); });
    ASSERT_TRUE(outcome.exited);
    ExpectFatal(outcome.status, outcome.stderrText, "Disk full");
    const std::string bytes = dir.read("APPLY.TXT");
    EXPECT_EQ(bytes.rfind(kGeneralSectionStart, 0), 0u);
    EXPECT_EQ(CrLfLines(bytes).size(), 18u);
}

TEST(ApplicationFileFailure, AFileOnAFullDeviceEndsTheFirstPage) {
    ScratchDirectory dir;
    std::filesystem::create_symlink("/dev/full", "APPLY.TXT");
    const auto result = RunJoinform(kUntilArtistPage + "key Enter\n");
    ExpectFatal(result.status, result.stderrText, "Disk full");
}

TEST(ApplicationFileFailure, ADirectoryOfThatNameEndsTheFirstPage) {
    ScratchDirectory dir;
    std::filesystem::create_directory("APPLY.TXT");
    const auto result = RunJoinform(kUntilArtistPage + "key Enter\n");
    ExpectFatal(result.status, result.stderrText, "Path/File access error");
    EXPECT_TRUE(std::filesystem::is_directory("APPLY.TXT")) << "nothing written where it does not belong";
}
