// The end of an application run: the closing screen's DONE rules, and the
// tick flags that decide which position pages come.
#include <gtest/gtest.h>

#include "joinform/lib/mouse.h"
#include "platform/services/graphics_keyboard_files.h"
#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;

namespace {

// Artist alone is ticked, so three pages come before the closing screen. Each EmptyPage sends one
// Enter per field and a settled one for CONTINUE.
const std::string kToClosingScreen =
    ApplyWith({1}) + EmptyPage(kGeneralFields) + EmptyPage(kArtistFields) + EmptyPage(kParagraphLines);

// Whether the closing screen still stands: its DONE frame is drawn.
bool ClosingScreenShown(const testing_support::Snapshot& s) { return s.dot(298, 418) == 15 && s.dot(300, 435) == 8; }

}  // namespace

// The inner box runs from (300, 420) to (360, 435), edges included; x = 299 and x = 361 already
// miss it. The last case shows that the left button's state counts, not where it went down:
// pressed at (100, 100), it ends the screen once the pointer is inside.
TEST(ClosingScreen, EnterOrALeftPressInsideTheInnerDoneBoxEndsIt) {
    const struct {
        const char* what;
        std::string script;
        bool ends;
    } cases[] = {
        {"Enter", "key Enter\n", true},
        {"Space, Escape and letters", "key Space\nkey Esc\nkey a\nkey Tab\n", false},
        {"top-left corner of the inner box", "click 300 420\n", true},
        {"bottom-right corner of the inner box", "click 360 435\n", true},
        {"the gap between the boxes", "click 299 427\n", false},
        {"the outer frame", "click 298 418\n", false},
        {"just right of the inner box", "click 361 430\n", false},
        {"right and middle buttons inside", "mouse 330 427\npress right\nrelease right\npress middle\nrelease middle\n",
         false},
        {"held down outside, then moved inside", "mouse 100 100\npress\nmouse 200 427\nmouse 330 427\n" + kSettle,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        // The button is released only after the second picture, so the held-down case is judged
        // with the button still down.
        const auto result = RunJoinform(kToClosingScreen + "shot closing\n" + c.script + "shot after\nrelease\n");
        // The same status is expected whether or not the input ended the screen; only the pictures
        // tell the two apart.
        ASSERT_EQ(result.status, 124);
        EXPECT_TRUE(ClosingScreenShown(result.shots.at("closing")));
        EXPECT_EQ(ClosingScreenShown(result.shots.at("after")), !c.ends);
        // General information, artist and paragraph sections: 18 + 18 + 16 = 52 lines, whether the
        // screen was left or still stands.
        EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), 18u + 18u + 16u) << "the closing screen writes nothing";
    }
}

TEST(ClosingScreen, BackInTheMenuThePanelStandsAgainWithItsTicks) {
    ScratchDirectory dir;
    // The menu is pictured with APPLY reached but not yet entered, so both ticks are in the
    // picture. Two ticks make four pages; the Enter after the paragraph page answers the closing
    // screen.
    const auto result = RunJoinform(TickAndGoToApply({1, 3}) + "shot menu\nkey Enter\n" + EmptyPage(kGeneralFields) +
                                    EmptyPage(kArtistFields) + EmptyPage(kProgrammerFields) +
                                    EmptyPage(kParagraphLines) + "key Enter\n" + kSettle + "shot back\n");
    ASSERT_EQ(result.status, 124);
    const auto& before = result.shots.at("menu");
    const auto& back = result.shots.at("back");
    // The menu's panel is put back; the area around it is left cleared.
    int differing = 0;
    // Differences are summed over the 343 by 180 dots of the panel, so a failure gives their
    // number instead of one message per dot.
    for (int y = 150; y <= 329; ++y)
        for (int x = 148; x <= 490; ++x) differing += before.dot(x, y) != back.dot(x, y);
    EXPECT_EQ(differing, 0);
    for (int y = 330; y <= 475; ++y)
        for (int x = 2; x <= 635; ++x) ASSERT_EQ(back.dot(x, y), 7) << x << "," << y;
}

TEST(ApplicationRun, OnlyAFlagOfOneCountsAsTicked) {
    ScratchDirectory dir;
    // Starts as true, so the check at the end fails if the `after` hook never runs.
    bool pointerShownAfter = true;
    testing_support::RunOptions options;
    options.after = [&](platform::Machine& pc) { pointerShownAfter = pc.mouse.visible(); };
    // Artist 2 and programmer -1 are not ticked: general information, distro
    // and the paragraph page, each left with Enters only.
    const auto result = RunHeadless(
        [] {
            // The run is entered directly, without title screen or menu, so the lambda itself
            // resets the state, sets the graphics mode and resets the mouse first.
            joinform::ResetJoinformState();
            platform::EnterGraphicsMode();
            joinform::MouseReset();
            const int16_t artist = 2, music = 0, programmer = -1, distro = 1;
            joinform::GeneralInformation(artist, music, programmer, distro);
        },
        EmptyPage(kGeneralFields) + EmptyPage(kDistroFields) + EmptyPage(kParagraphLines) + "key Enter\n", options);
    // Here the function under test returns to the lambda, unlike the runs from the title screen,
    // which are expected to end with 124.
    EXPECT_EQ(result.status, 0) << "the run returned";
    EXPECT_FALSE(pointerShownAfter) << "the pointer is hidden on return";
    const auto lines = CrLfLines(dir.read("APPLY.TXT"));
    // 18 + 15 + 16 = 49 lines: a page for artist or programmer would have added its own section.
    ASSERT_EQ(lines.size(), 18u + 15u + 16u);
    EXPECT_EQ(lines[20], "[DiSTRO/MEMBER/HQ Application]");
}
