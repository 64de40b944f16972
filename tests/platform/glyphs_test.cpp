// The embedded fonts: the code-page-437 bitmap glyphs at their positions.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/glyphs.h"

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

}  // namespace
