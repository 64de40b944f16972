// The overview's palette and blend table: the published entries and rows,
// and the structure that every other entry follows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "ansiview/overview_palette.h"
#include "ansiview/viewer_state.h"

using ansiview::BlendTable;
using ansiview::OverviewPalette;
using ansiview::PaletteEntry;
using ansiview::StandardPalette;

namespace {

constexpr int kShadeColumns[3] = {0, 8, 16};  // light, medium, dark
constexpr int kQuarters[3] = {1, 2, 3};       // the foreground's share of each shade

std::array<int, 3> rgb(const PaletteEntry& p) { return {p.r, p.g, p.b}; }

int shade(int foreground, int background, int s) { return BlendTable[foreground][kShadeColumns[s] + background]; }
int solid(int attribute) { return BlendTable[attribute][24]; }

// Whether the cell names an entry of its own rather than one borrowed from
// the foreground's dark hue.
bool ownEntry(int foreground, int background, int s) {
    if (foreground < 8 || foreground == 15 || s != 0) return true;
    return background == 0 || background == 7 || background == foreground - 8;
}

}  // namespace

TEST(OverviewPalette, PublishedEntries) {
    EXPECT_EQ(rgb(OverviewPalette[0]), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rgb(OverviewPalette[1]), (std::array<int, 3>{0, 0, 17})) << "light blue on black";
    EXPECT_EQ(rgb(OverviewPalette[2]), (std::array<int, 3>{0, 0, 25})) << "medium blue on black";
    EXPECT_EQ(rgb(OverviewPalette[3]), (std::array<int, 3>{0, 0, 33})) << "dark blue on black";
    EXPECT_EQ(rgb(OverviewPalette[7]), (std::array<int, 3>{0, 10, 31})) << "light green on blue";
    EXPECT_EQ(rgb(OverviewPalette[8]), (std::array<int, 3>{0, 21, 21})) << "medium green on blue";
    EXPECT_EQ(rgb(OverviewPalette[217]), (std::array<int, 3>{16, 16, 16})) << "light white on black";
    EXPECT_EQ(rgb(OverviewPalette[218]), (std::array<int, 3>{31, 31, 31})) << "medium white on black";
    EXPECT_EQ(rgb(OverviewPalette[219]), (std::array<int, 3>{47, 47, 47})) << "dark white on black";
    for (int a = 1; a < 16; ++a) EXPECT_EQ(rgb(OverviewPalette[240 + a]), rgb(StandardPalette[a])) << "attribute " << a;
}

TEST(BlendTable, PublishedRows) {
    const std::array<std::array<int, 25>, 4> rows = {{
        {0, 3, 6, 12, 21, 33, 48, 66, 0, 2, 5, 11, 20, 32, 47, 65, 0, 1, 4, 10, 19, 31, 46, 64, 0},
        {1, 241, 9, 15, 24, 36, 51, 69, 2, 241, 8, 14, 23, 35, 50, 68, 3, 241, 7, 13, 22, 34, 49, 67, 241},
        {103, 106, 9, 15, 24, 36, 51, 119, 104, 107, 109, 111, 113, 115, 117, 120, 105, 108, 110, 112, 114, 116,
         118, 121, 249},
        {217, 220, 223, 226, 229, 232, 235, 238, 218, 221, 224, 227, 230, 233, 236, 239, 219, 222, 225, 228, 231,
         234, 237, 240, 255},
    }};
    const int foregrounds[4] = {0, 1, 9, 15};
    for (int i = 0; i < 4; ++i)
        for (int column = 0; column < 25; ++column)
            EXPECT_EQ(BlendTable[foregrounds[i]][column], rows[i][column])
                << "foreground " << foregrounds[i] << ", column " << column;
}

TEST(BlendTable, DimColoursShareTheirEntriesBothWays) {
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            SCOPED_TRACE(testing::Message() << a << " over " << b);
            if (a == b) {
                for (int s = 0; s < 3; ++s) EXPECT_EQ(shade(a, b, s), solid(a)) << "a shade over itself is solid";
                continue;
            }
            EXPECT_EQ(shade(a, b, 0), shade(b, a, 2)) << "light of a over b = dark of b over a";
            EXPECT_EQ(shade(a, b, 1), shade(b, a, 1)) << "the medium shade is one entry both ways";
        }
    }
}

TEST(BlendTable, BrightLightShadesBorrowTheDarkHueExceptOverBlackGreyAndTheHueItself) {
    for (int f = 8; f < 15; ++f) {
        for (int b = 0; b < 8; ++b) {
            SCOPED_TRACE(testing::Message() << f << " over " << b);
            if (ownEntry(f, b, 0)) EXPECT_NE(shade(f, b, 0), shade(f - 8, b, 0));
            else EXPECT_EQ(shade(f, b, 0), shade(f - 8, b, 0));
        }
    }
}

TEST(BlendTable, SolidColumnIsTheAttributesStandardColour) {
    EXPECT_EQ(solid(0), 0);
    for (int a = 1; a < 16; ++a) EXPECT_EQ(solid(a), 240 + a);
}

TEST(BlendTable, EveryMixtureHasOneEntryAndEveryEntryIsUsed) {
    // Owner cells (a dim pair counted once, from its higher colour) name
    // 1..240, each exactly once.
    std::multiset<int> owned;
    for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b)
            for (int s = 0; s < 3; ++s) {
                if (f < 8 && f <= b) continue;  // the same entries as b over f, or the solid colour
                if (!ownEntry(f, b, s)) continue;
                owned.insert(shade(f, b, s));
            }
    ASSERT_EQ(owned.size(), 240u);
    for (int entry = 1; entry <= 240; ++entry) EXPECT_EQ(owned.count(entry), 1u) << "entry " << entry;
}

TEST(OverviewPalette, EachMixtureLiesBetweenForegroundAndBackgroundInItsShadesProportion) {
    for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b) {
            if (f == b) continue;
            for (int s = 0; s < 3; ++s) {
                if (!ownEntry(f, b, s)) continue;
                SCOPED_TRACE(testing::Message() << f << " over " << b << ", shade " << s);
                const int entry = shade(f, b, s);
                const auto mixed = rgb(OverviewPalette[entry]);
                const auto fg = rgb(StandardPalette[f]), bg = rgb(StandardPalette[b]);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_GE(mixed[c], std::min(fg[c], bg[c]));
                    EXPECT_LE(mixed[c], std::max(fg[c], bg[c]));
                    // The blue ramp over black is the one set lifted above its plain share.
                    if (entry <= 3) continue;
                    const double share = (kQuarters[s] * fg[c] + (4 - kQuarters[s]) * bg[c]) / 4.0;
                    EXPECT_LE(std::abs(mixed[c] - share), 0.5) << "component " << c;
                }
            }
        }
}

TEST(OverviewPalette, DarkerShadesComeCloserToTheForeground) {
    for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b) {
            if (f == b) continue;
            const auto fg = rgb(StandardPalette[f]);
            for (int s = 1; s < 3; ++s) {
                if (!ownEntry(f, b, s - 1)) continue;
                const auto lighter = rgb(OverviewPalette[shade(f, b, s - 1)]);
                const auto darker = rgb(OverviewPalette[shade(f, b, s)]);
                for (int c = 0; c < 3; ++c)
                    EXPECT_LE(std::abs(darker[c] - fg[c]), std::abs(lighter[c] - fg[c]))
                        << f << " over " << b << ", shade " << s << ", component " << c;
            }
        }
}
