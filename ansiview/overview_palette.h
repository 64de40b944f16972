// The colours of the 320x200 overview: shade characters are shown as mixed
// colours, one palette entry for every shade of a foreground over a background.
#pragma once

#include <array>
#include <cstdint>

#include "ansiview/viewer_state.h"

namespace ansiview {

// 256 DAC colours: 0 black, 1..240 the mixtures, 241..255 the standard
// colours of attributes 1..15.
extern const std::array<PaletteEntry, 256> OverviewPalette;

// Columns of a BlendTable row.
constexpr int kLightColumn = 0;    // + background: the light shade (176)
constexpr int kMediumColumn = 8;   // + background: the medium shade (177)
constexpr int kDarkColumn = 16;    // + background: the dark shade (178)
constexpr int kSolidColumn = 24;   // the foreground's own colour

// Row = foreground attribute 0..15; every value is an OverviewPalette index.
extern const std::array<std::array<uint8_t, 25>, 16> BlendTable;

// Which of a cell's two dots show the foreground, by folded code 174..223.
struct CellDots {
    bool upper, lower;
};
constexpr uint8_t kFirstCellCode = 174;
extern const std::array<CellDots, 50> CellPattern1x2;

}  // namespace ansiview
