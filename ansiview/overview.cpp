// The overview: a file shown in the 320x200 mode, one dot wide and two dots
// high per character, in a strip x 120..199 that scrolls up like a terminal.
// Shade characters are drawn as mixed colours from the overview palette.
#include <array>
#include <cstring>

#include "ansiview/overview_palette.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

ViewerStateRecord& S = ViewerState;

constexpr int kScreenWidth = 320, kScreenHeight = 200;
constexpr int kStripLeft = 120, kStripRight = 199;
constexpr int kBottomRow = 99;  // text rows of two dots: 100 rows, the last 99

void loadOverviewPalette(int first) {
    for (int i = first; i < 256; ++i) SetDacEntry(i, OverviewPalette[i].r, OverviewPalette[i].g, OverviewPalette[i].b);
}

// Rows 2..199 of the strip move to rows 0..197; the two rows left at the
// bottom become colour 0.
void scrollStrip() {
    uint8_t* window = Pc().video.window();
    constexpr int width = kStripRight - kStripLeft + 1;
    for (int y = 0; y + 2 < kScreenHeight; ++y) {
        uint8_t* row = window + y * kScreenWidth + kStripLeft;
        std::memcpy(row, row + 2 * kScreenWidth, width);
    }
    for (int y = kScreenHeight - 2; y < kScreenHeight; ++y) std::memset(window + y * kScreenWidth + kStripLeft, 0, width);
    Pc().video.touch();
}

int shadeColumn(uint8_t code, uint8_t background) {
    switch (code) {
        case 176: return kLightColumn + background;
        case 177: return kMediumColumn + background;
        case 178: return kDarkColumn + background;
        default: return kSolidColumn;
    }
}

// A dot off the screen (a cursor row before 0 or past 99, or a column pushed
// off the side) is not drawn, so nothing lands beyond the screen's bytes.
void plot(int x, int y, uint8_t entry) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    PokeVideo(static_cast<uint16_t>(y * kScreenWidth + x), entry);
}

void drawCell() {
    const uint8_t code = foldCode(S.LastChar);
    const CellDots dots = CellPattern1x2[code - kFirstCellCode];
    const uint8_t ink = BlendTable[S.Foreground & 15][shadeColumn(code, S.Background & 7)];
    const uint8_t paper = BlendTable[S.Background & 7][kSolidColumn];
    const int x = 119 + S.CursorX;
    const int y = 2 * S.CursorY;
    plot(x, y, dots.upper ? ink : paper);
    plot(x, y + 1, dots.lower ? ink : paper);
}

void fadeOut() {
    std::array<PaletteEntry, 256> working = OverviewPalette;
    fadeToBlack(working, {}, 5);
}

// Every character of the file until it ends or ESC stops the viewing. The
// keys are polled after every character, but a poll that would find no key
// and leave the script nothing to do is passed over (unpaced only).
void showCharacters() {
    QuietPolls polls = QuietKeyPolls();
    do {
        if (S.LastChar == 13 || S.CursorX >= 80) {
            ++S.CursorY;
            if (S.CursorY > kBottomRow) {
                scrollStrip();
                S.CursorY = kBottomRow;
            }
            S.CursorX = 0;
        }
        S.LastChar = S.ArtFile.read();
        if (S.LastChar == 27) {
            ReadEscape();
        } else if (S.LastChar > 31) {
            ++S.CursorX;
            drawCell();
        }
        polls.poll(pollViewingKeys);
    } while (!S.ArtFile.eof() && S.SecondKey != 27);
}

}  // namespace

void ClearOverviewScreen() {
    SetVideoMode(0x13);
    loadOverviewPalette(1);
}

void ViewOverview(const std::string& name) {
    S.ArtFile.reset(name, kArtBufferSize);
    S.CursorX = 0;
    S.CursorY = kBottomRow;
    SetVideoMode(0x13);
    loadOverviewPalette(0);
    S.Foreground = 7;
    S.Background = 0;
    showCharacters();
    if (S.ArtFile.eof()) ReadKey();
    fadeOut();
    S.ArtFile.close();
}

}  // namespace ansiview
