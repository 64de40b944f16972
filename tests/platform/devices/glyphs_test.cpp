// The embedded fonts: the code-page-437 bitmap glyphs at their positions, and
// the stroked fonts' sizes and placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "platform/devices/glyphs.h"
#include "platform/services/stroked_fonts.h"

namespace {

struct BitmapFont {
    const char* name;
    const uint8_t* (*glyph)(uint8_t);
    int rows;
};

const BitmapFont kBitmapFonts[] = {
    {"8x16", platform::glyphs::Vga8x16, 16},
    {"8x8", platform::glyphs::Vga8x8, 8},
};

std::vector<uint8_t> rowsOf(const BitmapFont& font, int code) {
    const uint8_t* g = font.glyph(static_cast<uint8_t>(code));
    return {g, g + font.rows};
}

int dotCount(const BitmapFont& font, int code) {
    int dots = 0;
    for (uint8_t row : rowsOf(font, code)) dots += static_cast<int>(std::bitset<8>(row).count());
    return dots;
}

// The block elements fill exactly their part of the cell. The VGA's 16-row
// cell splits its upper and lower halves after row 7, the 8-row one after row 4.
TEST(BitmapGlyphs, BlockElementsFillTheirPartOfTheCell) {
    for (const BitmapFont& font : kBitmapFonts) {
        EXPECT_EQ(rowsOf(font, 0xDB), std::vector<uint8_t>(font.rows, 0xFF)) << font.name << " full block";
        EXPECT_EQ(rowsOf(font, 0xDD), std::vector<uint8_t>(font.rows, 0xF0)) << font.name << " left half";
        EXPECT_EQ(rowsOf(font, 0xDE), std::vector<uint8_t>(font.rows, 0x0F)) << font.name << " right half";
        const int split = font.rows == 16 ? 7 : 4;
        std::vector<uint8_t> upper(font.rows, 0x00);
        for (int r = 0; r < split; ++r) upper[r] = 0xFF;
        std::vector<uint8_t> lower(font.rows, 0xFF);
        for (int r = 0; r < split; ++r) lower[r] = 0x00;
        EXPECT_EQ(rowsOf(font, 0xDF), upper) << font.name << " upper half";
        EXPECT_EQ(rowsOf(font, 0xDC), lower) << font.name << " lower half";
    }
}

TEST(BitmapGlyphs, BlanksAndShades) {
    for (const BitmapFont& font : kBitmapFonts) {
        for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(dotCount(font, code), 0) << font.name << " code " << code;
        // Light, medium and dark shade, each darker than the one before.
        const int cell = 8 * font.rows;
        EXPECT_GT(dotCount(font, 0xB0), 0) << font.name;
        EXPECT_LT(dotCount(font, 0xB0), dotCount(font, 0xB1)) << font.name;
        EXPECT_LT(dotCount(font, 0xB1), dotCount(font, 0xB2)) << font.name;
        EXPECT_LT(dotCount(font, 0xB2), cell) << font.name;
        // The single horizontal line: full rows only, in the middle of the cell.
        int lineRows = 0;
        for (int r = 0; r < font.rows; ++r) {
            const uint8_t row = rowsOf(font, 0xC4)[r];
            EXPECT_TRUE(row == 0x00 || row == 0xFF) << font.name << " row " << r;
            if (row == 0xFF) {
                ++lineRows;
                EXPECT_GE(r, font.rows / 4) << font.name;
                EXPECT_LT(r, font.rows * 3 / 4) << font.name;
            }
        }
        EXPECT_GE(lineRows, 1) << font.name;
    }
}

// A font read in the wrong order or from the wrong offset repeats or loses shapes.
TEST(BitmapGlyphs, EveryPrintableAsciiGlyphIsInkedAndDistinct) {
    for (const BitmapFont& font : kBitmapFonts) {
        std::set<std::vector<uint8_t>> seen;
        for (int code = 0x21; code <= 0x7E; ++code) {
            EXPECT_GT(dotCount(font, code), 0) << font.name << " '" << static_cast<char>(code) << "'";
            EXPECT_TRUE(seen.insert(rowsOf(font, code)).second)
                << font.name << " '" << static_cast<char>(code) << "' repeats an earlier glyph";
        }
    }
}

TEST(BitmapGlyphs, SmileyAtCode1) {
    const std::vector<uint8_t> smiley16 = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                                           0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> smiley8 = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
    EXPECT_EQ(rowsOf(kBitmapFonts[0], 0x01), smiley16);
    EXPECT_EQ(rowsOf(kBitmapFonts[1], 0x01), smiley8);
}

// The 8x8 font comes from a code-page-865 file, whose 0x9B, 0x9D and 0xAF are
// o-slash, O-slash and the currency sign; code page 437 has cent, yen and ">>".
TEST(BitmapGlyphs, The8x8FontHasTheCodePage437ShapesWhereCodePage865Differs) {
    struct Shape {
        int code;
        const char* what;
        std::vector<uint8_t> rows;
    };
    const Shape shapes[] = {
        {0x9B, "cent", {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},
        {0x9D, "yen", {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18}},
        {0xAF, "right guillemet", {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}},
    };
    for (const Shape& shape : shapes) EXPECT_EQ(rowsOf(kBitmapFonts[1], shape.code), shape.rows) << shape.what;
    // Their neighbours keep the shapes both code pages share.
    EXPECT_NE(rowsOf(kBitmapFonts[1], 0x9C), rowsOf(kBitmapFonts[1], 0x9B));
    EXPECT_EQ(rowsOf(kBitmapFonts[1], 0xAE), (std::vector<uint8_t>{0x00, 0x33, 0x66, 0xCC, 0x66, 0x33, 0x00, 0x00}));
}

// The dots a stroked text covers: the bounding box of every segment drawn.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int segments = 0;
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

Ink inkOf(platform::StrokedFont font, int x, int y, std::string_view text, double scaleX, double scaleY) {
    Ink ink;
    platform::DrawStrokedText(font, x, y, text, scaleX, scaleY, [&ink](int x1, int y1, int x2, int y2) {
        ink.add(x1, y1);
        ink.add(x2, y2);
        ++ink.segments;
    });
    return ink;
}

struct StrokedCase {
    const char* name;
    platform::StrokedFont font;
    double scaleX, scaleY;
};

const StrokedCase kStrokedCases[] = {
    {"Triplex 1", platform::StrokedFont::Triplex, 1, 1},
    {"Triplex 3x5", platform::StrokedFont::Triplex, 3, 5},
    {"Small 1", platform::StrokedFont::Small, 1, 1},
    {"Small 2x1", platform::StrokedFont::Small, 2, 1},
    {"Small 0.5", platform::StrokedFont::Small, 0.5, 0.5},
};

// What is drawn lies in the box that the width and the height report, and the
// width scales and adds up along the text.
TEST(StrokedFonts, DrawingStaysInTheReportedCell) {
    const std::string_view text = "VaNtO Ansi Viewer, by TOVREK gjpqy";
    for (const StrokedCase& c : kStrokedCases) {
        const int width = platform::StrokedTextWidth(c.font, text, c.scaleX);
        const int height = platform::StrokedTextHeight(c.font, c.scaleY);
        const Ink ink = inkOf(c.font, 100, 40, text, c.scaleX, c.scaleY);
        EXPECT_GT(ink.segments, 0) << c.name;
        EXPECT_GE(ink.left, 100) << c.name;
        EXPECT_LE(ink.right, 100 + width) << c.name;
        EXPECT_GE(ink.top, 40) << c.name;
        EXPECT_LE(ink.bottom, 40 + height) << c.name;
        // The descenders reach the lower part of the cell.
        EXPECT_GT(ink.bottom, 40 + height * 3 / 4) << c.name;

        const int unscaled = platform::StrokedTextWidth(c.font, text, 1);
        EXPECT_NEAR(width, unscaled * c.scaleX, 1) << c.name;
        EXPECT_NEAR(height, platform::StrokedTextHeight(c.font, 1) * c.scaleY, 1) << c.name;
        EXPECT_NEAR(width,
                    platform::StrokedTextWidth(c.font, text.substr(0, 6), c.scaleX) +
                        platform::StrokedTextWidth(c.font, text.substr(6), c.scaleX),
                    1)
            << c.name;
    }
}

TEST(StrokedFonts, SpacesAdvanceAndCharactersWithoutGlyphsAreIgnored) {
    for (const StrokedCase& c : kStrokedCases) {
        const Ink plain = inkOf(c.font, 50, 50, "AB", c.scaleX, c.scaleY);
        const Ink spaced = inkOf(c.font, 50, 50, "  AB", c.scaleX, c.scaleY);
        const int spaces = platform::StrokedTextWidth(c.font, "  ", c.scaleX);
        EXPECT_GT(spaces, 0) << c.name;
        EXPECT_NEAR(spaced.left, plain.left + spaces, 1) << c.name;
        EXPECT_EQ(spaced.segments, plain.segments) << c.name;
        EXPECT_EQ(inkOf(c.font, 50, 50, "   ", c.scaleX, c.scaleY).segments, 0) << c.name;

        const std::string_view withControls = "A\x01\xC4\x7F\nB";
        EXPECT_EQ(platform::StrokedTextWidth(c.font, withControls, c.scaleX),
                  platform::StrokedTextWidth(c.font, "AB", c.scaleX))
            << c.name;
        EXPECT_EQ(inkOf(c.font, 50, 50, withControls, c.scaleX, c.scaleY).segments, plain.segments) << c.name;
    }
}

// The viewer's title: "VaNtO" in Triplex, three times wider and five times
// taller, overprinted at x 191..202 with its top at y 10, inside the panel
// whose inside spans x 50..590, y 50..170.
TEST(StrokedFonts, TitleSitsInsideItsPanel) {
    const Ink capital = inkOf(platform::StrokedFont::Triplex, 0, 0, "H", 1, 1);
    EXPECT_EQ(capital.bottom - capital.top, 21) << "capital height at the font's own size";
    for (int x = 191; x <= 202; ++x) {
        const Ink title = inkOf(platform::StrokedFont::Triplex, x, 10, "VaNtO", 3, 5);
        EXPECT_GE(title.left, 50) << x;
        EXPECT_LE(title.right, 590) << x;
        EXPECT_GE(title.top, 55) << x;
        EXPECT_LE(title.top, 60) << x;
        EXPECT_GE(title.bottom, 155) << x;
        EXPECT_LE(title.bottom, 166) << x;
    }
}

// The Small lines of the title panel: two lines 9 dots apart that must not
// touch, and the by-line at the panel's bottom right, all with their shadows
// one dot left and down.
TEST(StrokedFonts, SmallMenuLinesSitInTheTitlePanel) {
    const Ink capital = inkOf(platform::StrokedFont::Small, 0, 0, "H", 1, 1);
    EXPECT_GE(capital.bottom - capital.top, 5);
    EXPECT_LE(capital.bottom - capital.top, 7);

    const Ink name = inkOf(platform::StrokedFont::Small, 480, 50, "  VaNtO Ansi Viewer", 1, 1);
    const Ink version = inkOf(platform::StrokedFont::Small, 480, 59, "              V1.0", 1, 1);
    EXPECT_LT(name.bottom + 1, version.top) << "the name's shadow runs into the version";
    EXPECT_GE(name.top, 50);
    EXPECT_GT(version.left, name.left + 40) << "the version stands under the name's end";
    EXPECT_LE(version.right, name.right);

    const Ink byLine = inkOf(platform::StrokedFont::Small, 450, 160, "---=== by TOVREK ===---", 1, 1);
    EXPECT_LE(byLine.right, 590);
    EXPECT_LE(byLine.bottom + 1, 170);
    EXPECT_LE(name.right, 590);
}

}  // namespace
