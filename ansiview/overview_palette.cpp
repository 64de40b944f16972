// The overview's palette and blend table, built together so that every
// mixture has exactly one palette entry and every table cell names it.
//
// Palette layout:
//   0          black
//   1..84      the pairs of dim colours a < b (0..7), pairs in the order
//              (0,1) (0,2) (1,2) (0,3) (1,3) (2,3) (0,4) ...; three entries
//              each: the light, medium and dark shade of b over a. The same
//              entries serve a over b: light of a over b is dark of b over a,
//              and the medium shade is the same both ways.
//   85..216    the bright foregrounds 8..14, background by background: the
//              light shade over 0, 7 and the foreground's own dark hue, then
//              the medium and dark shades over every background. Their light
//              shade over any other background is that of the dark hue.
//   217..240   white (15), background by background: light, medium, dark.
//   241..255   the standard colours of attributes 1..15.
#include "ansiview/overview_palette.h"

namespace ansiview {

namespace {

enum Shade { Light, Medium, Dark };
constexpr int kShadeColumn[3] = {kLightColumn, kMediumColumn, kDarkColumn};
// The shade characters cover a quarter, a half and three quarters of the cell.
constexpr int kForegroundQuarters[3] = {1, 2, 3};

struct OverviewTables {
    std::array<PaletteEntry, 256> palette{};
    std::array<std::array<uint8_t, 25>, 16> blend{};
};

// One component of a shade: the foreground's share of the cell mixed with the
// background's, to the nearest unit, a half rounding down.
int16_t mix(int16_t foreground, int16_t background, Shade shade) {
    const int quarters = kForegroundQuarters[shade];
    const int eighths = 2 * (quarters * foreground + (4 - quarters) * background);
    return static_cast<int16_t>((eighths + 3) / 8);
}

PaletteEntry mixture(int foreground, int background, Shade shade) {
    const PaletteEntry& f = StandardPalette[foreground];
    const PaletteEntry& b = StandardPalette[background];
    return {mix(f.r, b.r, shade), mix(f.g, b.g, shade), mix(f.b, b.b, shade)};
}

uint8_t solidEntry(int attribute) { return static_cast<uint8_t>(attribute == 0 ? 0 : 240 + attribute); }

class Builder {
public:
    OverviewTables build() {
        for (int attribute = 1; attribute < 16; ++attribute)
            tables_.palette[solidEntry(attribute)] = StandardPalette[attribute];
        for (int foreground = 0; foreground < 16; ++foreground)
            tables_.blend[foreground][kSolidColumn] = solidEntry(foreground);
        dimPairs();
        brightForegrounds();
        white();
        liftBlueOverBlack();
        return tables_;
    }

private:
    uint8_t newEntry(int foreground, int background, Shade shade) {
        tables_.palette[next_] = mixture(foreground, background, shade);
        return next_++;
    }
    uint8_t& cell(int foreground, int background, Shade shade) {
        return tables_.blend[foreground][kShadeColumn[shade] + background];
    }
    static Shade mirrored(Shade shade) { return static_cast<Shade>(Dark - shade); }

    void dimPairs() {
        for (int a = 0; a < 8; ++a)
            for (Shade s : {Light, Medium, Dark}) cell(a, a, s) = solidEntry(a);
        for (int b = 1; b < 8; ++b)
            for (int a = 0; a < b; ++a)
                for (Shade s : {Light, Medium, Dark}) cell(a, b, mirrored(s)) = cell(b, a, s) = newEntry(b, a, s);
    }

    void brightForegrounds() {
        for (int foreground = 8; foreground < 15; ++foreground) {
            const int darkHue = foreground - 8;
            for (int background = 0; background < 8; ++background) {
                const bool ownLight = background == 0 || background == 7 || background == darkHue;
                cell(foreground, background, Light) =
                    ownLight ? newEntry(foreground, background, Light) : cell(darkHue, background, Light);
                cell(foreground, background, Medium) = newEntry(foreground, background, Medium);
                cell(foreground, background, Dark) = newEntry(foreground, background, Dark);
            }
        }
    }

    void white() {
        for (int background = 0; background < 8; ++background)
            for (Shade s : {Light, Medium, Dark}) cell(15, background, s) = newEntry(15, background, s);
    }

    // The blue shades over black are brighter than their plain mixtures, so
    // that blue shading on black stays visible at this size.
    void liftBlueOverBlack() {
        tables_.palette[cell(1, 0, Light)] = {0, 0, 17};
        tables_.palette[cell(1, 0, Medium)] = {0, 0, 25};
        tables_.palette[cell(1, 0, Dark)] = {0, 0, 33};
    }

    OverviewTables tables_;
    uint8_t next_ = 1;
};

const OverviewTables& tables() {
    static const OverviewTables built = Builder().build();
    return built;
}

}  // namespace

const std::array<PaletteEntry, 256> OverviewPalette = tables().palette;
const std::array<std::array<uint8_t, 25>, 16> BlendTable = tables().blend;

const std::array<CellDots, 50> CellPattern1x2 = {{
    {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 1},  // 174..178
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 1},  // 179..183
    {0, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 0},  // 184..188
    {1, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1},  // 189..193
    {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1},  // 194..198
    {1, 1}, {1, 0}, {0, 1}, {1, 1}, {0, 1},  // 199..203
    {1, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1},  // 204..208
    {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 1},  // 209..213
    {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 1},  // 214..218
    {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 0},  // 219..223
}};

}  // namespace ansiview
