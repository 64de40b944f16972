// The overview: a file shown in the 320x200 mode, one dot wide and two dots
// high per character, in a strip x 120..199 that scrolls up like a terminal.
// Shade characters are drawn as mixed colours from the overview palette.
#include <algorithm>
#include <array>
#include <string_view>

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
// bottom become colour 0. In constant time: the card keeps the strip in a
// taller buffer while it scrolls.
void scrollStrip() { Pc().video.scrollColumnsUp(kStripLeft, kStripRight - kStripLeft + 1, 2); }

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
    VideoCard& video = Pc().video;
    *video.linearDot(x, y) = entry;
    video.touch();
}

// The two dots of `character` at cursor (cursorX, cursorY) in the current
// colours.
void drawCell(int cursorX, int cursorY, uint8_t character) {
    const uint8_t code = foldCode(character);
    const CellDots dots = CellPattern1x2[code - kFirstCellCode];
    const uint8_t ink = BlendTable[S.Foreground & 15][shadeColumn(code, S.Background & 7)];
    const uint8_t paper = BlendTable[S.Background & 7][kSolidColumn];
    const int x = 119 + cursorX;
    const int y = 2 * cursorY;
    plot(x, y, dots.upper ? ink : paper);
    plot(x, y + 1, dots.lower ? ink : paper);
}

// The two dots of a character in the colours of a run, as one value (the
// upper dot in the low byte), by the character's kind: its shade column and
// which of its dots show the foreground. Made again only when the colours
// change, which only an escape sequence does.
class RunColours {
public:
    RunColours() {
        for (int c = 0; c < 256; ++c) {
            const uint8_t code = foldCode(static_cast<uint8_t>(c));
            const CellDots cell = CellPattern1x2[code - kFirstCellCode];
            const int shade = code >= 176 && code <= 178 ? code - 176 : 3;
            kinds_[c] = static_cast<uint8_t>(4 * shade + (cell.upper ? 2 : 0) + (cell.lower ? 1 : 0));
        }
    }
    uint16_t dots(uint8_t character) const { return dots_[kinds_[character]]; }
    void use(uint8_t foreground, uint8_t background) {
        const uint16_t key = static_cast<uint16_t>((foreground << 8) | background);
        if (key == key_) return;
        key_ = key;
        const int paper = BlendTable[background & 7][kSolidColumn];
        for (int shade = 0; shade < 4; ++shade) {
            const uint8_t code = static_cast<uint8_t>(shade == 3 ? 219 : 176 + shade);
            const int ink = BlendTable[foreground & 15][shadeColumn(code, background & 7)];
            for (int k = 0; k < 4; ++k)
                dots_[4 * shade + k] = static_cast<uint16_t>(((k & 2) ? ink : paper) | (((k & 1) ? ink : paper) << 8));
        }
    }

private:
    // 0..15: shade (light, medium, dark, any other) * 4 + upper * 2 + lower.
    std::array<uint8_t, 256> kinds_{};
    std::array<uint16_t, 16> dots_{};
    uint16_t key_ = 0xFFFF;
};

// After a printable character: the printable characters that follow it on
// its line each go one column further, in the same colours, so as many as
// their polls may be passed over are drawn in one go, with one test that
// the run lies on the screen and one touch.
void drawRun(TextFile& file, LoopCursor& c, QuietPolls& polls, RunColours& colours) {
    if (c.x >= 80) return;  // the next character opens a line
    const std::string_view ahead =
        file.buffered().substr(0, std::min<uint32_t>(polls.left(), static_cast<uint32_t>(80 - c.x)));
    size_t length = 0;
    while (length < ahead.size() && static_cast<uint8_t>(ahead[length]) > 31) ++length;
    if (length == 0) return;
    const int left = 120 + c.x, y = 2 * c.y, count = static_cast<int>(length);
    VideoCard& video = Pc().video;
    uint8_t* upper = nullptr;
    uint8_t* lower = nullptr;
    if (left >= 0 && left + count <= kScreenWidth && y >= 0 && y + 1 < kScreenHeight) {
        upper = video.linearRun(left, y, count);
        lower = video.linearRun(left, y + 1, count);
    }
    if (upper && lower) {
        colours.use(S.Foreground, S.Background);
        for (size_t i = 0; i < length; ++i) {
            const uint16_t dots = colours.dots(static_cast<uint8_t>(ahead[i]));
            upper[i] = static_cast<uint8_t>(dots);
            lower[i] = static_cast<uint8_t>(dots >> 8);
        }
        video.touch();
    } else {
        for (size_t i = 0; i < length; ++i) drawCell(c.x + 1 + static_cast<int>(i), c.y, static_cast<uint8_t>(ahead[i]));
    }
    file.consume(length);
    polls.pass(static_cast<uint32_t>(length));
    c.setX(c.x + count);
    c.setLast(static_cast<uint8_t>(ahead[length - 1]));
}

void fadeOut() {
    std::array<PaletteEntry, 256> working = OverviewPalette;
    fadeToBlack(working, {}, 5);
}

// Every character of the file until it ends or ESC stops the viewing. The
// keys are polled after every character, but a poll that would find no key
// and leave the script nothing to do is passed over (unpaced only).
void showCharacters() {
    TextFile& file = S.ArtFile;
    LoopCursor c;
    c.load();
    QuietPolls polls = QuietKeyPolls();
    RunColours colours;
    do {
        if (c.last == 13 || c.x >= 80) {
            c.setY(c.y + 1);
            if (c.y > kBottomRow) {
                scrollStrip();
                c.setY(kBottomRow);
            }
            c.setX(0);
        }
        c.setLast(file.read());
        if (c.last == 27) {
            ReadEscape();
            c.load();
        } else if (c.last > 31) {
            c.setX(c.x + 1);
            drawCell(c.x, c.y, c.last);
            drawRun(file, c, polls, colours);
        }
        polls.poll(pollViewingKeys);
    } while (!file.eof() && S.SecondKey != 27);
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
