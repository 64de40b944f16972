// The stroke font and StrokeText: exact dots, advances, copies, and every
// glyph inside its cell at the sizes the program uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "joinform/lib/stroke_font.h"
#include "joinform/lib/stroke_interpreter.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "platform/services/graphics_keyboard_files.h"
#include "platform/services/running_pc.h"
#include "support/test_support.h"
#include "tests/joinform/lib/stroke_support.h"

using namespace joinform;
using testing_support::RunHeadless;
using stroke_testing::Dots;
using stroke_testing::LitDots;
using stroke_testing::OnScreen;

namespace {

// The dots of one text drawn alone on a fresh screen.
Dots TextDots(int16_t x, int16_t y, int16_t size, int16_t weight, const std::string& text, int16_t colour = 15) {
    // The dots are read inside the callback, while the text is still on that screen, and carried
    // out through the captured variable.
    Dots dots;
    OnScreen([&] {
        StrokeText(x, y, size, weight, text, colour, 0);
        dots = LitDots();
    });
    return dots;
}

// Keys all move by the same amount, so no two dots can fall together and the count stays that of
// the source. The result is not clipped to the screen.
Dots Shifted(const Dots& dots, int dx) {
    Dots out;
    for (const auto& [at, colour] : dots) out[{at.first + dx, at.second}] = colour;
    return out;
}

// Does nothing unless VANTO_TEST_SHOTS names a folder, so an ordinary run writes no pictures. It
// takes the frame of the running PC, so it must be called inside an OnScreen body.
void WriteShot(const std::string& name) {
    if (const char* folder = std::getenv("VANTO_TEST_SHOTS"))
        platform::WritePng(std::string(folder) + "/" + name + ".png", platform::Pc().frame());
}

}  // namespace

// A capital at size 2 is drawn at scale 3: the cell is 2 x 3 = 6 dots wide and 3 x 3 = 9 high,
// standing on the baseline at y 50 with its peak at y 41.
TEST(StrokeFont, TheDotsOfAAtSize2) {
    Dots expected;
    for (int y = 44; y <= 50; ++y) expected[{100, y}] = expected[{106, y}] = 12;
    // The bar shares its two end dots with the legs, so it adds only 5: 14 for the legs, 5 here
    // and 5 for the roof make the 24 checked below.
    for (int x = 100; x <= 106; ++x) expected[{x, 47}] = 12;
    for (const auto& roof : {std::pair{101, 43}, {102, 42}, {103, 41}, {104, 42}, {105, 43}}) expected[roof] = 12;
    ASSERT_EQ(expected.size(), 24u);
    OnScreen([&] {
        StrokeText(100, 50, 2, 0, "A", 12, 0);
        EXPECT_EQ(LitDots(), expected);
        // 100 + 6 dots of glyph + 2 dots of gap.
        EXPECT_EQ(StrokeDrawing.penX, 108) << "the next character's corner";
        EXPECT_EQ(StrokeDrawing.penY, 50);
        // The glyph itself was drawn at scale 3; the 4 is what StrokeText leaves behind. Code that
        // draws strokes after a text must set its own scale.
        EXPECT_EQ(StrokeDrawing.scale, 4);
    });
}

// With s the scale, a letter or digit advances 2s + 2 + weight, where s is size + 1 for capitals
// and digits and size for lower case. "Aa" at size 1, weight 1 gives 4 + 2 + 1 = 7 and 2 + 2 + 1 =
// 5. A space takes 2s + 2 without the weight, so 8 at size 2 even with weight 3. A character
// without a glyph takes 2 dots whatever the size and weight.
TEST(StrokeFont, Advances) {
    struct Case {
        const char* text;
        int16_t size, weight;
        int advance;
        bool drawsNothing;
    };
    const Case cases[] = {
        {"CONTINUE", 1, 0, 48, false},
        {"VOICE #", 1, 0, 5 * 6 + 6 + 2, false},
        {"VaNtO", 30, 3, 67 + 65 + 67 + 65 + 67, false},
        {"A", 2, 0, 8, false},
        {"a", 2, 0, 6, false},
        {"a", 1, 0, 4, false},
        {"Aa", 1, 1, 7 + 5, false},
        {" ", 2, 3, 8, true},
        {"#", 1, 0, 2, true},
        {"#", 1, 3, 2, true},
        {":'!();", 2, 1, 12, true},
        {"\x80\xFF", 2, 0, 4, true},
        {"", 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OnScreen([&] {
            StrokeText(100, 200, c.size, c.weight, c.text, 15, 0);
            EXPECT_EQ(StrokeDrawing.penX - 100, c.advance);
            // The glyphs must bring the pen back to the baseline, or a text would climb or sink
            // from letter to letter.
            EXPECT_EQ(StrokeDrawing.penY, 200);
            EXPECT_EQ(LitDots().empty(), c.drawsNothing);
        });
    }
}

TEST(StrokeFont, EightAndBAreTheSameShape) {
    for (const int16_t size : {1, 2, 30}) {
        const Dots eight = TextDots(100, 300, size, 0, "8"), b = TextDots(100, 300, size, 0, "B");
        // Two empty pictures would also compare equal, so one is first shown to hold dots.
        EXPECT_FALSE(eight.empty());
        EXPECT_EQ(eight, b) << "size " << size;
    }
}

TEST(StrokeFont, ALowerCaseLetterIsTheCapitalOneScaleSmallerOnTheSameBaseline) {
    Dots expected = TextDots(100, 50, 2, 0, "A");
    // The small letter starts at 100 + 2 x 3 + 2 = 108. A capital at size 1 has scale 2, the scale
    // that "a" has at size 2.
    expected.merge(TextDots(108, 50, 1, 0, "A"));
    EXPECT_EQ(TextDots(100, 50, 2, 0, "Aa"), expected);
}

TEST(StrokeFont, WeightDrawsCopiesOneDotApart) {
    const std::pair<const char*, int16_t> cases[] = {{"K", 2}, {"W", 30}, {"q", 1}};
    for (const auto& [text, size] : cases) {
        SCOPED_TRACE(text);
        const Dots single = TextDots(100, 300, size, 0, text);
        Dots expected;
        // Weight 3 means four copies, at offsets 0 to 3. merge keeps the dot already there when
        // copies overlap, which changes nothing because all are in colour 15.
        for (int copy = 0; copy <= 3; ++copy) expected.merge(Shifted(single, copy));
        EXPECT_EQ(TextDots(100, 300, size, 3, text), expected);
    }
}

// Each W advances 2 x 3 + 2 + 1 = 9 dots, so the text runs from 600 to 690 and passes the last
// column, 639. A wrapped dot would show up left of 600.
TEST(StrokeFont, TextPastTheRightEdgeIsClippedAndDoesNotWrap) {
    OnScreen([] {
        StrokeText(600, 100, 2, 1, "WWWWWWWWWW", 15, 0);
        bool atEdge = false;
        for (const auto& [at, colour] : LitDots()) {
            EXPECT_GE(at.first, 600);
            EXPECT_GE(at.second, 100 - 9);
            EXPECT_LE(at.second, 100);
            atEdge = atEdge || at.first == 639;
        }
        // Without this, a text cut off too early would pass the checks in the loop.
        EXPECT_TRUE(atEdge);
        // Clipping affects the dots only; the pen goes on to its full advance.
        EXPECT_EQ(StrokeDrawing.penX, 600 + 10 * 9);
    });
}

TEST(StrokeFont, EveryCharacterHasTheGlyphOfItsUpperCase) {
    // The 46 characters that have a glyph, the space among them: its strokes move the pen but draw
    // nothing.
    const std::string keys = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.0123456789$,?[]-=/";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // Only ASCII a to z are folded; the codes from 128 up stay themselves and have no glyph.
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : ch;
        EXPECT_EQ(GlyphStrokes(ch).empty(), keys.find(u) == std::string::npos) << "character " << c;
        EXPECT_EQ(GlyphStrokes(ch), GlyphStrokes(u));
    }
    // Three U4 make the height of 3 scales and two R4 the width of 2. The path goes back over some
    // lines so that it ends at the lower right corner, on the baseline.
    EXPECT_EQ(GlyphStrokes('b'), "U4;U4;U4;R4;R4;D4;L4;L4;R4;R4;D4;D4;L4;L4;R4;R4");
    EXPECT_EQ(GlyphStrokes(']'), "bR4;R4;U4;U4;U4;L4;R4;bD4;bD4;BD4;");
}

// Every glyph at the program's three sizes keeps inside its cell (with the
// overhangs of "Q", ",", "$" and "Z"), ends on its baseline 2s + 2 dots on,
// and draws; the sheets are written for a person to look at.
TEST(StrokeFont, EveryGlyphKeepsToItsCellAtSizes1And2And30) {
    const std::string keys = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.0123456789$,?[]-=/";
    // stepX and stepY are the distances between cells, and top is the upper edge of the first
    // row's capitals, not their baseline.
    struct Sheet {
        int16_t size;
        int columns, stepX, stepY, top;
    };
    const Sheet sheets[] = {{1, 23, 20, 24, 20}, {2, 23, 24, 30, 90}, {30, 6, 105, 155, 36}};
    int page = 0;
    for (const Sheet& sheet : sheets) {
        OnScreen([&] {
            // The scale of capitals and digits; every limit below is a multiple of it.
            const int s = sheet.size + 1;
            // At size 30 a page holds 3 rows of 6, so the 46 characters take three pages of 18, 18
            // and 10. The smaller sizes fit all 46 on one screen in 2 rows of 23.
            const int perPage = sheet.size == 30 ? 18 : 46;
            for (size_t i = 0; i < keys.size(); ++i) {
                const int slot = static_cast<int>(i) % perPage;
                if (slot == 0 && sheet.size == 30) platform::ClearScreen();
                const int x = 10 + (slot % sheet.columns) * sheet.stepX;
                const int y = sheet.top + 3 * s + (slot / sheet.columns) * sheet.stepY;
                const char key = keys[i];
                SCOPED_TRACE(std::string("glyph '") + key + "' size " + std::to_string(sheet.size));
                // Earlier glyphs stay on the sheet, so the new glyph's dots are found by leaving
                // out those lit before it.
                const Dots before = LitDots();
                StrokeText(static_cast<int16_t>(x), static_cast<int16_t>(y), sheet.size, 0, std::string(1, key), 15,
                           0);
                EXPECT_EQ(StrokeDrawing.penX, x + 2 * s + 2);
                EXPECT_EQ(StrokeDrawing.penY, y);
                const int below = (key == 'Q' || key == ',' || key == '$') ? s : 0;
                const int above = key == '$' ? s : 0;
                const int right = key == 'Z' ? s : 0;
                size_t drawn = 0;
                for (const auto& [at, colour] : LitDots()) {
                    if (before.count(at)) continue;
                    ++drawn;
                    EXPECT_TRUE(at.first >= x && at.first <= x + 2 * s + right && at.second <= y + below &&
                                at.second >= y - 3 * s - above)
                        << "dot (" << at.first << ", " << at.second << ")";
                }
                EXPECT_EQ(drawn == 0, key == ' ');
                // The second condition writes the last page, which has only 10 glyphs and never
                // reaches slot 17.
                if (sheet.size == 30 && (slot == perPage - 1 || i + 1 == keys.size()))
                    WriteShot("glyphs_size30_page" + std::to_string(++page));
            }
            // Sample lines for the picture, drawn after the loop so that they do not enter its
            // checks.
            if (sheet.size == 2) {
                StrokeText(10, 250, 30, 3, "VaNtO", 14, 0);
                StrokeText(10, 300, 1, 0, "choose what you wish to apply for", 11, 0);
                StrokeText(10, 320, 2, 1, "Application Generator", 15, 0);
                StrokeText(10, 340, 1, 0, "CONTINUE   VOICE #   IT'S: 1994, $5.00?  [ok] a-b=c/d", 10, 0);
                StrokeText(10, 360, 2, 0, "the quick brown fox jumps over the lazy dog 0123456789", 9, 0);
            }
            if (sheet.size != 30) WriteShot("glyphs_size" + std::to_string(sheet.size));
        });
    }
}

// The interpreter takes scales from 1 to 255, so a size that leads outside that range ends the
// program instead of drawing nothing.
TEST(StrokeFont, ASetUpStringOutOfRangeIsTheFatalError) {
    struct Case {
        const char* text;
        int16_t size, colour;
    };
    // "a" at size 0: scale 0; "A" at size 255: scale 256; colour 10000: five
    // digits that do not end the string.
    const Case cases[] = {{"a", 0, 15}, {"A", 255, 15}, {"A", 1, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = RunHeadless(
            [&] {
                ResetStrokeState();
                platform::EnterGraphicsMode();
                StrokeText(100, 100, c.size, 0, c.text, c.colour, 0);
            },
            "key Enter\n");
        EXPECT_EQ(result.status, platform::kFatalErrorStatus);
        EXPECT_NE(result.stderrText.find("Illegal function call in module LIB      at address"), std::string::npos);
    }
    // The largest scale that is allowed.
    EXPECT_FALSE(TextDots(100, 470, 254, 0, "A").empty());
}
