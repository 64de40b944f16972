#include <gtest/gtest.h>

#include "packs/text/member_name_text.h"

namespace {

TEST(Cp437Glyphs, EveryByteDrawsAsItsGlyphAndBackForTheVgaFonts) {
    struct Case {
        std::string bytes, utf8;
    };
    const Case cases[] = {
        {"Morning", "Morning"},
        {"Caf\x82 \xb0\xb1\xb2\xdb", "Café ░▒▓█"},
        {"\x01\x0d\x1b[2J\x7f", "☺♪←[2J⌂"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Cp437GlyphsToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(platform::Utf8ToCp437Glyphs(c.utf8), c.bytes);
    }
    // Every byte but NUL (a space) comes back as itself.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(platform::Utf8ToCp437Glyphs(platform::Cp437GlyphsToUtf8(one)), one) << b;
    }
    // What code page 437 cannot draw, and bytes that are no UTF-8.
    EXPECT_EQ(platform::Utf8ToCp437Glyphs("snow ☃ \xff!"), "snow ? ?!");
}

}  // namespace
