// One press, one action: a press that ends a screen, however long it is held,
// is not taken by the screen that follows; and a held button costs nothing.
#include <gtest/gtest.h>

#include "platform/services/running_pc.h"
#include "tests/joinform/forms_support.h"

using namespace forms_testing;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

// Which of joinform's screens a picture shows, by frames only that screen has.
std::string ScreenShown(const Snapshot& s) {
    const bool continueButton = Bevelled(s, 440, 440, 500, 455);
    if (s.dot(298, 418) == 15 && s.dot(300, 435) == 8 && !continueButton) return "closing";
    if (Bevelled(s, 148, 100, 489, 329) && s.dot(289, 297) != 7) return "info";
    if (Bevelled(s, 149, 300, 209, 315) && Bevelled(s, 289, 300, 349, 315)) return "menu";
    if (continueButton && Bevelled(s, 135, 180, 500, 195)) return "general";
    if (continueButton && Bevelled(s, 40, 140, 355, 155) && Bevelled(s, 135, 160, 500, 175)) return "artist";
    if (continueButton && Bevelled(s, 70, 200, 569, 215)) return "paragraph";
    return "unknown";
}

const std::string kOnGeneralPage = ApplyWith({1});
const std::string kOnInfoScreen = "key Up Up\n" + kSettle + "key Enter\n" + kSettle;
const std::string kOnClosingScreen =
    ApplyWith({1}) + EmptyPage(kGeneralFields) + EmptyPage(kArtistFields) + EmptyPage(kParagraphLines);

// A left press at (x, y) held for `hold`: a number of milliseconds, or
// "across", held until the screen it ended has been replaced.
std::string Press(int x, int y, const std::string& hold) {
    std::string script = "mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" + kSettle + "press\n";
    if (hold == "across") script += kSettle + "shot held\n";
    else if (hold != "0") script += "wait " + hold + "\n";
    return script + "release\n" + kSettle;
}

}  // namespace

TEST(HeldPress, APressActsOnTheScreenWhereItBeganOnly) {
    const struct {
        const char* what;
        std::string before;  // the script up to the screen pressed on
        int x, y;            // a dot inside the button, and over what the next screen has there
        const char* next;    // the screen the press leads to
        size_t lines;        // APPLY.TXT's lines then
    } buttons[] = {
        {"CONTINUE of the general page", kOnGeneralPage, 470, 447, "artist", 18},
        {"INFO in the menu", "key Up Up\n" + kSettle, 300, 307, "info", 0},
        {"DONE of the information screen, over INFO", kOnInfoScreen, 300, 302, "menu", 0},
        {"DONE of the closing screen", kOnClosingScreen, 330, 427, "menu", 18 + 18 + 16},
    };
    for (const auto& b : buttons)
        for (const char* hold : {"0", "30", "120", "across"}) {
            SCOPED_TRACE(std::string(b.what) + ", held " + hold);
            ScratchDirectory dir;
            const auto result = RunJoinform(b.before + Press(b.x, b.y, hold) + "shot after\n");
            ASSERT_EQ(result.status, 124);
            EXPECT_EQ(ScreenShown(result.shots.at("after")), b.next);
            if (result.shots.count("held") && std::string(b.next) != "info") {
                EXPECT_EQ(ScreenShown(result.shots.at("held")), b.next) << "while still held";
            }
            EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), b.lines);
        }
}

TEST(HeldPress, AfterAHeldOverPressTheNextClickActsAgain) {
    ScratchDirectory dir;
    // The press that left the general page lies over the artist page's
    // CONTINUE until it is released; the next click there leaves that page.
    const auto result = RunJoinform(kOnGeneralPage + Press(470, 447, "across") + "click 470 447\n" + kSettle +
                                    "shot paragraph\nclick 300 247\n" + kSettle + "shot line3\n");
    ASSERT_EQ(result.status, 124);
    EXPECT_EQ(ScreenShown(result.shots.at("paragraph")), "paragraph");
    EXPECT_EQ(CrLfLines(dir.read("APPLY.TXT")).size(), 18u + 18u);
    EXPECT_TRUE(Bevelled(result.shots.at("line3"), 68, 238, 571, 257)) << "a click on line 3 moves the focus there";
}

TEST(HeldPress, AHeldButtonLetsEveryScreenStandWaiting) {
    // A screen that stands waiting gets the script's next command at once; a
    // busy one only after a second of its clock.
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"over a field, pressed there", kOnGeneralPage + "mouse 300 187\n" + kSettle + "press\n"},
        {"held over from the page before", kOnGeneralPage + "mouse 470 447\n" + kSettle + "press\n" + kSettle},
        {"over a field of a fresh page", kOnGeneralPage + "mouse 470 447\n" + kSettle + "press\n" + kSettle +
                                             "mouse 300 167\n"},
        {"on the closing screen", kOnClosingScreen + "mouse 100 100\npress\n"},
        {"in the menu, outside every item", "mouse 100 100\npress\n"},
        {"on the information screen", kOnInfoScreen + "mouse 100 100\npress\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        uint64_t first = 0, second = 0;
        auto options = AtShot("first", [&] { first = platform::Pc().clock.now(); });
        options.before = [before = options.before, &second](platform::Machine& pc) {
            before(pc);
            auto& onShot = testing_support::Observer(pc).onShot;
            onShot = [shot = onShot, &second](const std::string& file, platform::Machine& m) {
                if (file != "second") return shot(file, m);
                second = m.clock.now();
                return true;
            };
        };
        const auto result =
            RunJoinform(c.script + kSettle + "shot first\nwait 0\nwait 0\nshot second\nrelease\n", options);
        ASSERT_EQ(result.status, 124);
        ASSERT_NE(second, 0u);
        EXPECT_LT(second - first, 10000u) << "microseconds between two commands";
    }
}
