// Directories a person may point the viewer at: names of every shape, and
// entries called X.ANS that are not files. Each must list, open or be left
// out without hanging or reaching beyond the directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "packs/art_pack.h"
#include "support/test_support.h"

using ansiview::ViewerState;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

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
    for (int i = 1; i <= ViewerState().FileCount; ++i) listing.names.push_back(ViewerState().FileList[i]);
    if (result.shots.count("view")) listing.firstCharacter = result.shots.at("view").text[80] & 0xFF;
    return listing;
}

}  // namespace

TEST(HostileDirectories, EveryNameIsListedAsADosNameUnderWhichItOpensWithItsOwnNameInTheTitle) {
    const std::string longName = std::string(251, 'L') + ".ANS";  // 255 bytes, the longest a name may be
    std::vector<std::string> stem;
    for (int i = 1; i <= 12; ++i) stem.push_back("art_general_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ans");
    struct Listed {
        std::string dosName, realName;
    };
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<Listed> list;  // the grid, in order
        std::string extension = "ANS";
        bool inPack = true;  // a pack member may hold no control bytes
    };
    const Case cases[] = {
        {"long", {longName}, {{"LLLLLL~1.ANS", longName}}},
        {"spaces", {"with spaces in it.ans"}, {{"WITHSP~1.ANS", "with spaces in it.ans"}}},
        {"UTF-8", {"\xc3\xa9t\xc3\xa9 \xe2\x98\x83.ANS"}, {{"_T__~1.ANS", "\xc3\xa9t\xc3\xa9 \xe2\x98\x83.ANS"}}},
        {"control bytes", {"ctrl\x01\x1b[2J\x7f.ans"}, {{"CTRL__~1.ANS", "ctrl\x01\x1b[2J\x7f.ans"}}, "ANS", false},
        {"punctuation", {"-dash.ans", "*?[].ans"}, {{"____~1.ANS", "*?[].ans"}, {"-DASH.ANS", "-dash.ans"}}},
        {"lower case", {"logo.ans"}, {{"LOGO.ANS", "logo.ans"}}},
        {"case variants",
         {"Logo.Ans", "logo.ans", "LOGO.ANS"},
         {{"LOGO.ANS", "LOGO.ANS"}, {"LOGO~1.ANS", "Logo.Ans"}, {"LOGO~2.ANS", "logo.ans"}}},
        {"8.3 already, an alias's name among them",
         {"F01.ANS", "ART_GE~1.ANS", "art_general_1.ans"},
         {{"ART_GE~2.ANS", "art_general_1.ans"}, {"ART_GE~1.ANS", "ART_GE~1.ANS"}, {"F01.ANS", "F01.ANS"}}},
        {"a long extension", {"readme.markdownfile"}, {{"README~1.MAR", "readme.markdownfile"}}, "MAR"},
        {"one stem, past ~9",
         stem,
         {{"ART_GE~1.ANS", stem[0]}, {"ART_GE~2.ANS", stem[1]}, {"ART_GE~3.ANS", stem[2]}, {"ART_GE~4.ANS", stem[3]},
          {"ART_GE~5.ANS", stem[4]}, {"ART_GE~6.ANS", stem[5]}, {"ART_GE~7.ANS", stem[6]}, {"ART_GE~8.ANS", stem[7]},
          {"ART_GE~9.ANS", stem[8]}, {"ART_G~10.ANS", stem[9]}, {"ART_G~11.ANS", stem[10]}, {"ART_G~12.ANS", stem[11]}}},
    };
    const bool haveZip = std::system("command -v zip >/dev/null") == 0;
    EXPECT_TRUE(haveZip) << "zip is missing (tools/install-deps.sh installs it)";
    for (const Case& c : cases)
        for (const bool inPack : {false, true}) {
            if (inPack && (!c.inPack || !haveZip)) continue;
            SCOPED_TRACE(std::string(c.what) + (inPack ? ", in a pack" : ", in a folder"));
            ScratchDirectory dir;
            // Each file holds a letter of its own: the one viewed tells which opened.
            std::string letters;
            for (size_t i = 0; i < c.files.size(); ++i) letters += static_cast<char>('A' + i);
            testing_support::RunOptions options;
            if (inPack) {
                std::filesystem::create_directory("files");
                std::string list;
                for (size_t i = 0; i < c.files.size(); ++i) {
                    dir.write("files/" + c.files[i], std::string(1, letters[i]));
                    list += c.files[i] + "\n";
                }
                dir.write("list", list);
                ASSERT_EQ(std::system("cd files && zip -q -nw ../pack.zip -@ < ../list"), 0);
                const std::shared_ptr<const platform::ArtPack> pack = platform::ArtPack::Open("pack.zip").pack;
                ASSERT_TRUE(pack);
                options.directory = platform::PackDirectory(pack, "pack.zip");
            } else {
                for (size_t i = 0; i < c.files.size(); ++i) dir.write(c.files[i], std::string(1, letters[i]));
            }
            const std::string choose = c.extension == "ANS" ? "" : "key E\ntype " + c.extension + "\nkey Enter\n";
            for (size_t k = 0; k < c.list.size(); ++k) {
                std::string script = choose;
                for (size_t down = 0; down < k; ++down) script += "key Down\n";
                auto result = RunHeadless(ansiview::AnsiviewMain, script + "key Enter\nshot view\nkey x\nkey Esc\n",
                                          options);
                EXPECT_EQ(result.status, 0);
                std::vector<std::string> listed, expected;
                for (int i = 1; i <= ViewerState().FileCount; ++i) listed.push_back(ViewerState().FileList[i]);
                for (const Listed& l : c.list) expected.push_back(l.dosName);
                EXPECT_EQ(listed, expected);
                ASSERT_TRUE(result.shots.count("view"));
                const Snapshot& view = result.shots.at("view");
                const size_t file = std::find(c.files.begin(), c.files.end(), c.list[k].realName) - c.files.begin();
                ASSERT_LT(file, c.files.size());
                EXPECT_EQ(view.text[80] & 0xFF, letters[file]) << c.list[k].dosName << " opens its own file";
                EXPECT_EQ(view.subject, c.list[k].realName) << "the title names the file by its own name";
            }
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
        testing_support::Observer(pc).onShot = [](const std::string&, platform::Machine&) {
            unlink("P.ANS");
            mkfifo("P.ANS", 0644);
            return true;
        };
    };
    auto result = RunHeadless(ansiview::AnsiviewMain, "shot swap\nkey Enter\n", options);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.stderrText, "Runtime error 5 at 0001:0F3A\n");
}
