// Art packs as the current directory: each kind of archive, made here with
// the archivers people make them with, lists and shows exactly what the
// same files show from a directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "packs/art_pack.h"
#include "support/legacy_zip.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDirectory;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kArt = {"LOGO.ANS", "BARS.ANS", "KIT.LIT"};

// The menu, the first file shown in 80x25 text, the menu again and the end.
const char* kViewFirst = "shot menu\nkey Enter\nshot view\nkey x\nkey Esc\n";

void CopyArt(const std::string& to) {
    fs::create_directories(to);
    for (const std::string& name : kArt)
        fs::copy_file(std::string(VANTO_SOURCE_DIR) + "/art/" + name, to + "/" + name,
                      fs::copy_options::overwrite_existing);
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

// The viewer on the files of `folder`, as a directory.
RunResult ViewDirectory(const std::string& folder) {
    RunOptions options;
    options.directory = FolderDirectory(folder);
    return RunHeadless(ansiview::AnsiviewMain, kViewFirst, options);
}

RunResult ViewPack(const std::string& archive, std::vector<ArtPack::LeftOut>* leftOut = nullptr) {
    ArtPack::Result opened = ArtPack::Open(archive);
    EXPECT_EQ(opened.outcome, ArtPack::Outcome::Opened) << archive << ": " << opened.error;
    if (leftOut) *leftOut = opened.leftOut;
    else EXPECT_TRUE(opened.leftOut.empty()) << archive;
    RunOptions options;
    options.directory = PackDirectory(opened.pack, archive);
    return RunHeadless(ansiview::AnsiviewMain, kViewFirst, options);
}

void ExpectSameScreens(const RunResult& pack, const RunResult& directory, const std::string& what) {
    EXPECT_EQ(pack.status, 0) << what << ": " << pack.stderrText;
    ASSERT_EQ(directory.status, 0) << directory.stderrText;
    for (const char* shot : {"menu", "view"}) {
        ASSERT_TRUE(pack.shots.count(shot)) << what << " " << shot;
        EXPECT_EQ(pack.shots.at(shot).frame.rgb, directory.shots.at(shot).frame.rgb) << what << ": " << shot;
    }
    EXPECT_EQ(pack.shots.at("view").text, directory.shots.at("view").text) << what;
}

struct PackKind {
    const char* what;
    const char* tool;
    const char* make;  // run in a folder holding the art in art/
};

const PackKind kKinds[] = {
    {"ZIP, stored", "zip", "cd art && zip -q -0 ../pack.zip *"},
    {"ZIP, deflated", "zip", "cd art && zip -q -9 ../pack.zip *"},
    {"ZIP, one folder at the top", "zip", "zip -q -r pack.zip art"},
    {"LHA", "lha", "cd art && lha a ../pack.lzh * >/dev/null"},
    {"7z", "7z", "cd art && 7z a -bd -bso0 ../pack.7z *"},
    {"7z, one folder at the top", "7z", "7z a -bd -bso0 pack.7z art"},
    {"tar", "tar", "tar cf pack.tar -C art ."},
    {"tar, gzip", "tar", "tar czf pack.tgz -C art LOGO.ANS BARS.ANS KIT.LIT"},
    {"ARJ, stored", "arj", "cd art && arj a -m0 ../pack.arj * >/dev/null"},
    {"ARJ, method 1", "arj", "cd art && arj a -m1 ../pack.arj * >/dev/null"},
    {"ARJ, fastest", "arj", "cd art && arj a -m4 ../pack.arj * >/dev/null"},
    {"ARJ, one folder at the top", "arj", "arj a -r pack.arj 'art/*' >/dev/null"},
};

}  // namespace

TEST(ArtPackView, EachKindListsAndShowsWhatTheDirectoryShows) {
    ScratchDirectory dir;
    CopyArt("art");
    const RunResult reference = ViewDirectory("art");
    for (const PackKind& kind : kKinds) {
        if (!Have(kind.tool)) {
            ADD_FAILURE() << kind.what << ": " << kind.tool << " is missing (tools/install-deps.sh installs it)";
            continue;
        }
        for (const fs::directory_entry& e : fs::directory_iterator(".")) {
            if (e.path().filename().string().rfind("pack.", 0) == 0) fs::remove(e.path());
        }
        ASSERT_EQ(std::system(kind.make), 0) << kind.what;
        std::string archive;
        for (const fs::directory_entry& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind("pack.", 0) == 0) archive = e.path().string();
        ExpectSameScreens(ViewPack(archive), reference, kind.what);
    }
}

TEST(ArtPackView, AMemberThatCannotBeDecodedIsLeftOutAndTheRestShows) {
    if (!Have("zip")) GTEST_SKIP() << "zip is missing";
    ScratchDirectory dir;
    CopyArt("art");
    // The reference has no LOGO.ANS; in the pack it is encrypted.
    CopyArt("rest");
    fs::remove("rest/LOGO.ANS");
    const RunResult reference = ViewDirectory("rest");
    ASSERT_EQ(std::system("cd art && zip -q ../pack.zip BARS.ANS KIT.LIT && zip -q -P secret ../pack.zip LOGO.ANS"), 0);
    std::vector<ArtPack::LeftOut> leftOut;
    ExpectSameScreens(ViewPack("pack.zip", &leftOut), reference, "one member encrypted");
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].name, "LOGO.ANS");
    EXPECT_EQ(leftOut[0].reason, "it is encrypted");
}

TEST(ArtPackView, AMixedPackOfEveryEraListsAndShowsWhatTheDirectoryShows) {
    ScratchDirectory dir;
    CopyArt("art");
    auto read = [&](const std::string& name) { return dir.read("art/" + name); };
    // As 1992-1993 packs were: members of PKZIP 1's methods beside stored and deflated ones.
    const std::vector<testing_support::ZipMember> members = {
        testing_support::Compressed("LOGO.ANS", 1, 0, read("LOGO.ANS")),
        testing_support::Compressed("FILE_ID.DIZ", 0, 0, "VaNtO pack\r\n"),
        testing_support::Compressed("BARS.ANS", 6, 6, read("BARS.ANS")),
        testing_support::Compressed("KIT.LIT", 8, 0, read("KIT.LIT")),
        testing_support::Compressed("README.NFO", 5, 0, read("KIT.LIT")),
    };
    std::FILE* f = std::fopen("pack.zip", "wb");
    ASSERT_NE(f, nullptr);
    const std::string zip = testing_support::ZipArchive(members);
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
    const RunResult reference = ViewDirectory("art");

    const ArtPack::Result opened = ArtPack::Open("pack.zip");
    ASSERT_EQ(opened.outcome, ArtPack::Outcome::Opened) << opened.error;
    std::vector<std::string> names;
    for (const ArtPack::Member& m : opened.pack->members()) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"LOGO.ANS", "FILE_ID.DIZ", "BARS.ANS", "KIT.LIT", "README.NFO"}));
    ExpectSameScreens(ViewPack("pack.zip"), reference, "a mixed pack");
}

TEST(ArtPackView, AFileNamedOnTheCommandLineIsHighlightedInTheListOfItsExtension) {
    ScratchDirectory dir;
    for (int i = 1; i <= 45; ++i) dir.write("F" + std::to_string(100 + i) + ".ANS", "x");
    dir.write("NOTE.LIT", "x");
    dir.write("readme.markdownfile", "x");
    struct Case {
        const char* name;
        int top, cell;
        const char* extension;
    };
    for (const Case& c : {Case{"F101.ANS", 1, 0, "ANS"}, Case{"F125.ANS", 1, 24, "ANS"},
                          Case{"F145.ANS", 21, 24, "ANS"}, Case{"NOTE.LIT", 1, 0, "LIT"},
                          Case{"README~1.MAR", 1, 0, "MAR"}}) {
        const RunResult result = RunHeadless([&] { ansiview::AnsiviewMainOn(c.name); }, "key Esc\n");
        EXPECT_EQ(result.status, 0) << c.name;
        const auto& S = ansiview::ViewerState();
        EXPECT_EQ(S.Extension, c.extension) << c.name;
        EXPECT_EQ(S.TopIndex, c.top) << c.name;
        EXPECT_EQ(S.CursorCell, c.cell) << c.name;
        EXPECT_EQ(S.FileList[S.TopIndex + S.CursorCell], c.name);
    }
}
