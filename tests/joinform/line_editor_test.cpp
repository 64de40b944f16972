// The line editor on a field of its own: the text, the cursor and the cells
// that a person's keys leave behind.
#include <gtest/gtest.h>

#include <string>

#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/line_editor.h"
#include "platform/devices/machine.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::Snapshot;
using testing_support::TakeSnapshot;

namespace {

// Cell k of the field starts at x = 40 + 6k, so cell 2 is at 52. Text stands on the baseline y =
// 100, and the cursor is looked for one row below it, at y = 101.
constexpr int16_t kX0 = 40, kY = 100;
// The two colours differ so that a comparison shows which cells EditLine drew itself and which
// ones kept the look they had before.
constexpr uint8_t kTyped = 8, kShownBefore = 12;

// Draws `text` cell by cell the way a field shows it. `colours` gives each
// cell's colour: 't' typed (8), 'o' shown before editing (12).
void DrawCells(const std::string& text, const std::string& colours) {
    // One StrokeText call per character ties the position to the cell index alone. `colours` must
    // be at least as long as `text`, since both are indexed by k.
    for (size_t k = 0; k < text.size(); ++k) {
        const int16_t x = static_cast<int16_t>(kX0 + 6 * k), size = 1, weight = 0, angle = 0;
        const int16_t colour = colours[k] == 't' ? kTyped : kShownBefore;
        joinform::StrokeText(x, kY, size, weight, std::string(1, text[k]), colour, angle);
    }
}

// Both the edited run and the expected run start from here, so they share the same grey 7
// background. The graphics mode has to be entered before the box is filled.
void BlankScreen() {
    EnterGraphicsMode();
    joinform::ResetJoinformState();
    joinform::MouseReset();
    FillBox(0, 0, 639, 479, 7);
}

// What one EditLine run leaves behind. The starting values "unset" and -1 are not ones a finished
// edit gives, so a field that was not written stands out in a failed check.
struct Edit {
    std::string text;
    int16_t x = 0;
    std::string endKey = "unset";
    int16_t clickFlag = 0;
    Snapshot screen;
    int status = -1;
};

// Runs EditLine on a field that shows `initial` in colour 12, with `maxLength`.
Edit RunEdit(const std::string& initial, const std::string& script, int16_t maxLength = 58,
             const RunOptions& extra = {}) {
    Edit edit;
    // Working on a copy keeps the caller's `before` hook, while `after` is replaced by the
    // snapshot.
    RunOptions options = extra;
    options.after = [&](Machine& pc) { edit.screen = TakeSnapshot(pc); };
    const auto result = RunHeadless(
        [&] {
            BlankScreen();
            // The text has to be on the screen before EditLine is called: the cells marked 'o' are
            // expected to end in colour 12, not in the typing colour 8.
            DrawCells(initial, std::string(initial.size(), 'o'));
            edit.text = initial;
            // x goes in as the left edge of the field and comes back as the cursor's position:
            // typing "MN" turns 40 into 52.
            edit.x = kX0;
            const int16_t size = 1, weight = 0, colour = 8;
            joinform::EditLine(edit.text, edit.x, kY, size, weight, colour, maxLength, edit.endKey);
            edit.clickFlag = joinform::ClickFlag;
        },
        script, options);
    edit.status = result.status;
    return edit;
}

// The screen that `text` with `colours` should leave on a blank field.
Snapshot Expected(const std::string& text, const std::string& colours) {
    // The expected screen comes from DrawCells without running EditLine, so a leftover cursor or
    // an unerased cell shows up as a difference.
    Snapshot expected;
    RunOptions options;
    options.after = [&](Machine& pc) { expected = TakeSnapshot(pc); };
    RunHeadless(
        [&] {
            BlankScreen();
            DrawCells(text, colours);
        },
        "", options);
    return expected;
}

// The first differing dot in the field's strip (cells, cursor row and a
// margin), or "" when the strip matches.
std::string StripDifference(const Snapshot& actual, const Snapshot& expected) {
    // The strip covers y 91 to 103 and x 38 to 412. A full field of 58 cells ends at 40 + 348 =
    // 388, so the cursor behind the last cell still falls inside it.
    for (int y = kY - 9; y <= kY + 3; ++y)
        for (int x = kX0 - 2; x <= kX0 + 6 * 62; ++x)
            if (actual.dot(x, y) != expected.dot(x, y))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(actual.dot(x, y)) +
                       ", expected " + std::to_string(expected.dot(x, y));
    return "";
}

// The arrow keys are two-character strings, a zero byte and then the scan code. They are built
// from a list of characters because a plain literal would be cut off at the zero.
const std::string kEnter = "\r", kUp{'\0', 72}, kDown{'\0', 80};

}  // namespace

// Editing starts with the cursor behind the last character. In "Delete before N of KMN" it goes
// from cell 3 to cell 2, Delete removes the N, and the cursor stays at cell 2, which is x = 52.
TEST(EditLine, KeySequencesLeaveTheTextTheCursorAndTheCells) {
    struct Case {
        const char* name;
        std::string initial;
        std::string script;
        std::string text;     // afterwards
        std::string colours;  // per cell: 't' typed, 'o' moved from before
        int cursorCell;
        std::string endKey;
    };
    // These sit on both sides of the default limit of 58: the field with 57 characters takes one
    // more key, the one with 58 refuses it. In the long case Z is ignored, then Left Delete and
    // Home Delete leave 56.
    const std::string a57(57, 'A'), a58(58, 'A');
    const Case cases[] = {
        {"empty field", "", "key Enter\n", "", "", 0, kEnter},
        {"typing appends", "", "type MN\nkey Enter\n", "MN", "tt", 2, kEnter},
        {"Home K on MN", "MN", "key Home K\nkey Enter\n", "KMN", "too", 1, kEnter},
        {"Delete before N of KMN", "KMN", "key Left Delete\nkey Enter\n", "KM", "oo", 2, kEnter},
        {"Delete at the start", "KMN", "key Home Delete\nkey Up\n", "MN", "oo", 0, kUp},
        {"Delete at the end", "KMN", "key Delete\nkey Down\n", "KMN", "ooo", 3, kDown},
        {"Backspace on K", "K", "key Backspace\nkey Enter\n", "", "", 0, kEnter},
        {"Backspace in the middle", "KMN", "key Left Backspace\nkey Enter\n", "KN", "oo", 1, kEnter},
        {"Backspace at the start", "KMN", "key Home Backspace\nkey Enter\n", "KMN", "ooo", 0, kEnter},
        {"Right at the end, Left at the start", "KM", "key Right Home Left Left Right\nkey Enter\n", "KM", "oo", 1,
         kEnter},
        {"End after Home", "MN", "key Home End X\nkey Enter\n", "MNX", "oot", 3, kEnter},
        {"insert in the middle", "KN", "key Left M\nkey Enter\n", "KMN", "oto", 2, kEnter},
        {"space is a blank cell", "AB", "key Home Right Space\nkey Enter\n", "A B", "oto", 2, kEnter},
        {"Tab, Esc, F1 ignored", "AB", "key Tab Esc F1\nkey Enter\n", "AB", "oo", 2, kEnter},
        {"58th key accepted", a57, "key Z\nkey Enter\n", a57 + "Z", std::string(57, 'o') + "t", 58, kEnter},
        {"59th key ignored; moves and deletions work", a58, "key Z Left Delete Home Delete\nkey Enter\n",
         std::string(56, 'A'), std::string(56, 'o'), 0, kEnter},
        {"full field ignores insertion in the middle", a58, "key Home Q\nkey Enter\n", a58, std::string(58, 'o'), 0,
         kEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Edit edit = RunEdit(c.initial, c.script);
        EXPECT_EQ(edit.status, 0);
        EXPECT_EQ(edit.text, c.text);
        // Cell 58, behind a full field, gives 40 + 348 = 388.
        EXPECT_EQ(edit.x, kX0 + 6 * c.cursorCell);
        EXPECT_EQ(edit.endKey, c.endKey);
        EXPECT_EQ(edit.clickFlag, 0);
        // An empty string means that the strip matches; otherwise the failure message names the
        // first wrong dot and both colours.
        EXPECT_EQ(StripDifference(edit.screen, Expected(c.text, c.colours)), "");
    }
}

// The tilde, 126, is the highest code accepted. The refused codes include its neighbour 127 and
// 31, the one just below space.
TEST(EditLine, RefusesCharactersOutsideSpaceToTilde) {
    RunOptions options;
    options.before = [](Machine& pc) {
        // These codes go straight into the keyboard buffer, because the script writes keys by name
        // or character.
        for (uint8_t code : {127, 128, 200, 255, 31, 9}) pc.keyboard.push(KeyStroke{code, 0});
    };
    const Edit edit = RunEdit("AB", "key ~\nkey Enter\n", 58, options);
    EXPECT_EQ(edit.text, "AB~");
    EXPECT_EQ(StripDifference(edit.screen, Expected("AB~", "oot")), "");
}

TEST(EditLine, TheCursorIsASevenDotLineBelowTheBaselineErasedOnReturn) {
    const auto result = RunHeadless(
        [&] {
            BlankScreen();
            DrawCells("MN", "oo");
            std::string text = "MN", endKey;
            int16_t x = kX0;
            const int16_t size = 1, weight = 0, colour = 8, maxLength = 58;
            joinform::EditLine(text, x, kY, size, weight, colour, maxLength, endKey);
        },
        "shot start\nkey Left\nshot left\nkey Enter\n");
    EXPECT_EQ(result.status, 0);
    // Turns 21 dots of the row under the baseline, x 40 to 60, into text, so that the cursor's
    // place and width can be compared in one string.
    auto cursorAt = [](const Snapshot& s) {
        std::string row;
        for (int x = kX0; x <= kX0 + 20; ++x) row += s.dot(x, kY + 1) == 8 ? '#' : '.';
        return row;
    };
    // Behind "MN" the cursor starts at x = 52, which is 12 dots into the row. One Left moves it by
    // a whole cell, to 6 dots.
    EXPECT_EQ(cursorAt(result.shots.at("start")), "............#######..");
    EXPECT_EQ(cursorAt(result.shots.at("left")), "......#######........");
}

TEST(EditLine, AHeldButtonEndsEveryCallAtOnceBeforeAnyKeyIsRead) {
    int16_t xs[2] = {0, 0};
    // Both calls share endKey, so "kept" at the end shows that neither of them wrote to it.
    std::string endKey = "kept", texts[2];
    int16_t flag = 0;
    size_t keysLeft = 0;
    Snapshot end;
    RunOptions options;
    // The button is already down before the program starts, so the calls see a held button and not
    // a fresh press.
    options.before = [](Machine& pc) {
        pc.mouse.move(10, 10);
        pc.mouse.setButton(0, true);
        pc.keyboard.push(KeyStroke{'X', 0});
    };
    options.after = [&](Machine& pc) {
        // This tells an empty buffer from one with something in it, which is enough because a
        // single key was pushed.
        keysLeft = pc.keyboard.empty() ? 0 : 1;
        end = TakeSnapshot(pc);
    };
    const auto result = RunHeadless(
        [&] {
            BlankScreen();
            DrawCells("AB", "oo");
            const int16_t size = 1, weight = 0, colour = 8, maxLength = 58;
            // The second call shows that the same held button ends EditLine again, not just the
            // first time.
            for (int call = 0; call < 2; ++call) {
                texts[call] = "AB";
                xs[call] = kX0;
                joinform::EditLine(texts[call], xs[call], kY, size, weight, colour, maxLength, endKey);
            }
            flag = joinform::ClickFlag;
        },
        "", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(endKey, "kept");
    EXPECT_EQ(keysLeft, 1u) << "the key waits unread";
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(texts[call], "AB");
        // Even with no key read, x comes back at the end of the text: 40 + 2 * 6 = 52.
        EXPECT_EQ(xs[call], kX0 + 12);
    }
    EXPECT_EQ(StripDifference(end, Expected("AB", "oo")), "") << "cursor erased";
}

TEST(EditLine, APressWhileTypingKeepsTheTextAndLeavesEndKeyAlone) {
    // The press is not followed by a release, and there is no Enter in the script, so the press is
    // what has to end the edit.
    const Edit edit = RunEdit("", "type HI\nmouse 600 400\npress\n");
    EXPECT_EQ(edit.status, 0);
    EXPECT_EQ(edit.text, "HI");
    EXPECT_EQ(edit.x, kX0 + 12);
    EXPECT_EQ(edit.clickFlag, 1);
    EXPECT_EQ(edit.endKey, "unset");
    EXPECT_EQ(StripDifference(edit.screen, Expected("HI", "tt")), "");
}
