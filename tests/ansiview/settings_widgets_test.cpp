// The menu's screen-mode selector and extension field, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "support/test_support.h"

using namespace platform;
using ansiview::ViewerState;
using testing_support::RunHeadless;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

// The dots of a rectangle of the menu screen, both corners included.
std::vector<uint8_t> Region(const Snapshot& s, int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> dots;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) dots.push_back(s.dot(x, y));
    return dots;
}

// The screen-mode field, rings included.
std::vector<uint8_t> ModeField(const Snapshot& s) { return Region(s, 93, 193, 216, 214); }

std::string Repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += " " + key;
    return keys;
}

}  // namespace

TEST(ScreenModeSelector, SSteps1234AndBackTo1LoadingEachRow) {
    struct Row {
        int mode;
        bool tall, graphics, overview;
        int driver, driverMode;
    };
    const Row rows[] = {
        {1, false, false, false, 0, 0}, {2, true, false, false, 0, 0},   {3, false, true, false, 9, 2},
        {4, false, true, true, 20, 20}, {1, false, false, false, 0, 0}, {2, true, false, false, 0, 0},
    };
    ScratchDirectory dir;
    std::vector<Snapshot> fields;
    for (int presses = 0; presses < 6; ++presses) {
        SCOPED_TRACE(testing::Message() << presses << " presses");
        const char* letter = presses % 2 ? "s" : "S";
        auto result = RunHeadless(ansiview::AnsiviewMain,
                                  (presses ? "key" + Repeat(letter, presses) + "\n" : "") + "shot menu\n");
        ASSERT_EQ(result.status, 124);
        const Row& row = rows[presses];
        EXPECT_EQ(ViewerState().ScreenMode, row.mode);
        EXPECT_EQ(ViewerState().TallText, row.tall);
        EXPECT_EQ(ViewerState().GraphicsView, row.graphics);
        EXPECT_EQ(ViewerState().OverviewView, row.overview);
        EXPECT_EQ(ViewerState().ViewDriver, row.driver);
        EXPECT_EQ(ViewerState().ViewDriverMode, row.driverMode);
        fields.push_back(result.shots.at("menu"));
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(ModeField(fields[i]), ModeField(fields[j])) << i << " and " << j;
    EXPECT_EQ(ModeField(fields[4]), ModeField(fields[0])) << "four presses show \"Text 80x25\" again";
    EXPECT_EQ(ModeField(fields[5]), ModeField(fields[1]));
}

TEST(ScreenModeSelector, TheViewingFollowsTheSelectedMode) {
    ScratchDirectory dir;
    dir.write("A.ANS", "X");
    const VideoMode modes[] = {VideoMode::Text80x25, VideoMode::Text80x50, VideoMode::Planar640x480,
                               VideoMode::Linear320x200};
    for (int presses = 0; presses < 4; ++presses) {
        SCOPED_TRACE(testing::Message() << presses << " presses");
        auto result = RunHeadless(ansiview::AnsiviewMain, (presses ? "key" + Repeat("S", presses) + "\n" : "") +
                                                              "key Enter\nshot view\nkey Space\nshot menu\nkey Esc\n");
        EXPECT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(result.shots.at("view").mode, static_cast<int>(modes[presses]));
        EXPECT_EQ(result.shots.at("menu").mode, static_cast<int>(VideoMode::Planar640x480));
    }
}

TEST(ExtensionField, KeySequences) {
    struct Case {
        const char* keys;  // after the E that opens the field
        std::string extension;
    };
    const Case cases[] = {
        {"Esc", ""},
        {"Enter", ""},
        {"A B C Enter", "ABC"},
        {"a n s Esc", "ans"},  // no case change; Esc keeps what was typed
        {"A B C D E Enter", "ABC"},
        {"Backspace Backspace Enter", ""},
        {"A B Backspace C Enter", "AC"},
        {"A B C Backspace Backspace Backspace Backspace X Enter", "X"},
        {"A Right Enter", std::string("A\0M", 3)},  // an extended key is two characters
        {"A B Right Enter", std::string("AB\0", 3)},
        {"Tab Enter", "\t"},
        {"* Enter", "*"},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto result = RunHeadless(ansiview::AnsiviewMain, std::string("key E ") + c.keys + "\nshot menu\n");
        EXPECT_EQ(result.status, 124);
        EXPECT_EQ(ViewerState().Extension, c.extension);
        EXPECT_EQ(ViewerState().LastChar, 13);
    }
}

TEST(ExtensionField, BackspacePaintsTheBlockAndTheCursorIsErased) {
    ScratchDirectory dir;
    auto result = RunHeadless(ansiview::AnsiviewMain, "key E A B C Backspace Enter\nshot menu\n");
    const Snapshot& menu = result.shots.at("menu");
    // Inside the field (320..370, 198..206) and its innermost ring (207):
    // ink only in the cells of the two characters kept.
    for (int y = 198; y <= 207; ++y)
        for (int x = 320; x <= 370; ++x) {
            if (x >= 333 && x < 349 && y >= 200) continue;
            EXPECT_EQ(menu.dot(x, y), 9) << x << "," << y;
        }
    bool inkA = false, inkB = false;
    for (int y = 200; y < 208; ++y)
        for (int x = 0; x < 8; ++x) {
            inkA |= menu.dot(333 + x, y) == 15;
            inkB |= menu.dot(341 + x, y) == 15;
        }
    EXPECT_TRUE(inkA && inkB);
}

TEST(ExtensionField, TheCursorStandsAtTheNextPositionWhileEditing) {
    ScratchDirectory dir;
    auto result = RunHeadless(ansiview::AnsiviewMain, "key E A\nshot editing\nkey Enter\n");
    const Snapshot& editing = result.shots.at("editing");
    bool cursor = false;
    for (int y = 200; y < 208; ++y)
        for (int x = 341; x < 349; ++x) cursor |= editing.dot(x, y) == 15;
    EXPECT_TRUE(cursor) << "an underscore after the A";
}

TEST(ExtensionField, TheListFollowsTheExtensionWithTheSearchsWildcards) {
    ScratchDirectory dir;
    for (const char* name : {"A.ANS", "B.LIT", "C.AN", "README", "NOTES", "D.TXT"}) dir.write(name, "x");
    struct Case {
        const char* keys;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Esc", {"NOTES", "README"}},                  // no extension: the files without one
        {"* Enter", {"A.ANS", "B.LIT", "C.AN", "D.TXT"}},  // every file that has one
        {"A * Enter", {"A.ANS", "C.AN"}},
        {"? ? ? Enter", {"A.ANS", "B.LIT", "D.TXT"}},
        {"l i t Enter", {"B.LIT"}},                    // letter case is ignored
        {"Right Enter", {}},                           // a 0 is matched as itself
        {"/ Enter", {}},
        {". . Enter", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto result = RunHeadless(ansiview::AnsiviewMain, std::string("key E ") + c.keys + "\nshot menu\n");
        EXPECT_EQ(result.status, 124);
        std::vector<std::string> listed;
        for (int i = 1; !ViewerState().FileList[i].empty(); ++i) listed.push_back(ViewerState().FileList[i]);
        EXPECT_EQ(listed, c.names);
        EXPECT_EQ(ViewerState().FileCount, static_cast<int>(c.names.size()));
    }
}
