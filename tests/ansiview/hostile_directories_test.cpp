// Directories a person may point the viewer at: names of every shape, and
// entries called X.ANS that are not files. Each must list, open or be left
// out without hanging or reaching beyond the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "support/test_support.h"

using ansiview::ViewerState;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;

namespace {

// Runs the viewer on the current directory: the first file is opened in
// 80x25 text, its first character checked on row 2, and the viewer ended.
struct Listing {
    int status;
    std::vector<std::string> names;
    uint8_t firstCharacter;
};

Listing OpenFirst() {
    Listing listing{};
    auto result = RunHeadless(ansiview::AnsiviewMain, "key Enter\nshot view\nkey x\nkey Esc\n");
    listing.status = result.status;
    for (int i = 1; i <= ViewerState.FileCount; ++i) listing.names.push_back(ViewerState.FileList[i]);
    if (result.shots.count("view")) listing.firstCharacter = result.shots.at("view").text[80] & 0xFF;
    return listing;
}

}  // namespace

TEST(HostileDirectories, NamesOfEveryShapeAreListedWholeAndOpen) {
    const std::string longName = std::string(251, 'L') + ".ANS";  // 255 bytes, the longest a name may be
    struct Case {
        std::string name;
    };
    const Case cases[] = {{longName}, {"with spaces in it.ans"}, {"\xc3\xa9t\xc3\xa9 \xe2\x98\x83.ANS"},
                          {"ctrl\x01\x1b[2J\x7f.ans"}, {"-dash.ans"}, {"*?[].ans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        dir.write(c.name, "Q");
        const Listing listing = OpenFirst();
        EXPECT_EQ(listing.status, 0);
        EXPECT_EQ(listing.names, std::vector<std::string>{c.name});
        EXPECT_EQ(listing.firstCharacter, 'Q') << "the file opened by its whole name";
    }
}

TEST(HostileDirectories, EntriesThatAreNotFilesAreNotListedAndNothingHangs) {
    ScratchDirectory dir;
    std::filesystem::create_directory("X.ANS");
    std::filesystem::create_symlink("nowhere", "Y.ANS");
    ASSERT_EQ(mkfifo("Z.ANS", 0644), 0);
    std::filesystem::create_symlink("X.ANS", "W.ANS");  // a link to the directory
    const Listing listing = OpenFirst();
    EXPECT_TRUE(listing.names.empty());
    EXPECT_EQ(listing.status, 0) << "Enter found nothing to open; Esc ended the viewer";
}

TEST(HostileDirectories, APipeSwappedInAfterTheListingIsRefusedNotWaitedOn) {
    // Between the listing and the opening, the file becomes a named pipe
    // that no one writes to: the viewer must not wait on it.
    ScratchDirectory dir;
    dir.write("P.ANS", "x");
    testing_support::RunOptions options;
    options.before = [](platform::Machine& pc) {
        pc.shotHandler = [](const std::string&, platform::Machine&) {
            unlink("P.ANS");
            mkfifo("P.ANS", 0644);
        };
    };
    auto result = RunHeadless(ansiview::AnsiviewMain, "shot swap\nkey Enter\n", options);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.stderrText, "Runtime error 5 at 0001:0F3A\n");
}
