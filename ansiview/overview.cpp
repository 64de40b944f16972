// The overview: a file shown in the 320x200 mode, one dot wide and two dots
// high per character, in a strip x 120..199 that scrolls up like a terminal.
// Shade characters are drawn as mixed colours from the overview palette.
#include <algorithm>
#include <array>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ansiview/byte_words.h"
#include "ansiview/overview_palette.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 200;
constexpr int kStripLeft = 120, kStripRight = 199;
constexpr int kBottomRow = 99;  // text rows of two dots: 100 rows, the last 99

void loadOverviewPalette(int first) {
    for (int i = first; i < 256; ++i) SetDacEntry(i, OverviewPalette[i].r, OverviewPalette[i].g, OverviewPalette[i].b);
}

// Rows 2..199 of the strip move to rows 0..197; the two rows left at the
// bottom become colour 0. In constant time: the card keeps the strip in a
// taller buffer while it scrolls.
void scrollStrip() { ScrollWindowColumnsUp(kStripLeft, kStripRight - kStripLeft + 1, 2); }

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
    *WindowDot(x, y) = entry;
    WindowDrawn();
}

// The two dots of `character` at cursor (cursorX, cursorY) in the current
// colours.
void drawCell(int cursorX, int cursorY, uint8_t character) {
    const uint8_t code = foldCode(character);
    const CellDots dots = CellPattern1x2[code - kFirstCellCode];
    const uint8_t ink = BlendTable[ViewerState().Foreground & 15][shadeColumn(code, ViewerState().Background & 7)];
    const uint8_t paper = BlendTable[ViewerState().Background & 7][kSolidColumn];
    const int x = 119 + cursorX;
    const int y = 2 * cursorY;
    plot(x, y, dots.upper ? ink : paper);
    plot(x, y + 1, dots.lower ? ink : paper);
}

// The two dots of a character in the colours of a run, by two look-ups in
// tables small enough to stay in the first-level cache: the character's
// kind (which of a cell's five colours, its shade's ink, the solid ink or
// the paper, each of its dots takes), and for every foreground and
// background a row of both dots of every kind, made once per viewing. The
// row is taken again for every run: art changes colours every few
// characters.
class RunColours {
public:
    RunColours() {
        for (int c = 0; c < 256; ++c) {
            const uint8_t code = foldCode(static_cast<uint8_t>(c));
            const CellDots cell = CellPattern1x2[code - kFirstCellCode];
            const int ink = code >= 176 && code <= 178 ? code - 176 : 3;  // the shades, then any other
            kinds_[c] = static_cast<uint8_t>((cell.upper ? ink : kPaper) * kSlots + (cell.lower ? ink : kPaper));
        }
        for (int foreground = 0; foreground < 16; ++foreground) {
            const auto& row = BlendTable[foreground];
            for (int b = 0; b < 8; ++b) {
                const uint8_t slots[kSlots] = {row[kLightColumn + b], row[kMediumColumn + b], row[kDarkColumn + b],
                                               row[kSolidColumn], BlendTable[b][kSolidColumn]};
                uint16_t* dots = &dots_[static_cast<size_t>(foreground * 8 + b) * kKinds];
                for (int upper = 0; upper < kSlots; ++upper)
                    for (int lower = 0; lower < kSlots; ++lower)
                        dots[upper * kSlots + lower] = static_cast<uint16_t>(slots[upper] | slots[lower] << 8);
            }
        }
    }
    void use(uint8_t foreground, uint8_t background) {
        row_ = &dots_[static_cast<size_t>((foreground & 15) * 8 + (background & 7)) * kKinds];
    }
    // The upper dot in the low byte, the lower in the high.
    uint16_t dots(uint8_t character) const { return row_[kinds_[character]]; }

private:
    static constexpr int kSlots = 5, kPaper = 4;  // the paper is the last slot
    static constexpr int kKinds = 32;             // 25 used: a row is one cache line
    alignas(64) std::array<uint8_t, 256> kinds_{};
    alignas(64) std::array<uint16_t, 16 * 8 * kKinds> dots_{};
    const uint16_t* row_ = nullptr;
};

// The dots of the `length` (at most 16) characters at `characters`, from
// which 16 bytes may be read, at `upper` and `lower`: all 16 made, and those
// of the run blended into the rows (the card's slack after a run), so that
// no loop ends with the run.
void storeShortRun(const char* characters, size_t length, uint8_t* upper, uint8_t* lower, const RunColours& colours) {
#ifdef __SSE2__
    static_assert(kWindowDotSlack >= 16);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
    __m128i uppers, lowers;
    // Drawn art is mostly stretches of one shade or block: a run of one
    // character takes one look-up.
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(characters[0]))));
    const unsigned run = (1u << length) - 1;
    if ((same & run) == run) {
        const uint16_t dots = colours.dots(static_cast<uint8_t>(characters[0]));
        uppers = _mm_set1_epi8(static_cast<char>(dots));
        lowers = _mm_set1_epi8(static_cast<char>(dots >> 8));
    } else {
        // Both dots of four characters to a word, in registers: dots stored
        // byte by byte and loaded back as a block would wait for the stores,
        // and every byte store would make the table's row be fetched again.
        const auto four = [&](int from) {
            uint64_t word = 0;
            for (int i = 0; i < 4; ++i)
                word |= uint64_t{colours.dots(static_cast<uint8_t>(characters[from + i]))} << (16 * i);
            return static_cast<long long>(word);
        };
        const __m128i first = _mm_set_epi64x(four(4), four(0)), second = _mm_set_epi64x(four(12), four(8));
        const __m128i low = _mm_set1_epi16(0x00FF);
        uppers = _mm_packus_epi16(_mm_and_si128(first, low), _mm_and_si128(second, low));
        lowers = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
    }
    alignas(16) static constexpr uint8_t kTaken[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i taken = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTaken + 16 - length));
    const auto blend = [&](uint8_t* dots, __m128i fresh) {
        __m128i* at = reinterpret_cast<__m128i*>(dots);
        const __m128i mixed = _mm_or_si128(_mm_and_si128(taken, fresh), _mm_andnot_si128(taken, _mm_loadu_si128(at)));
        _mm_storeu_si128(at, mixed);
    };
    blend(upper, uppers);
    blend(lower, lowers);
#else
    for (size_t i = 0; i < length; ++i) {
        const uint16_t dots = colours.dots(static_cast<uint8_t>(characters[i]));
        upper[i] = static_cast<uint8_t>(dots);
        lower[i] = static_cast<uint8_t>(dots >> 8);
    }
#endif
}

// A printable character just read, with the printable characters that follow
// it on its line, each one column further in the same colours: as many as
// their polls may be passed over are drawn in one go, with one test that
// the run lies on the screen and one touch.
void drawRun(TextFile& file, LoopCursor& c, KeyPollBatch& polls, RunColours& colours) {
    // Not beyond column 80, where the next character opens a line.
    const uint32_t more = c.x < 80 ? std::min<uint32_t>(polls.left(), static_cast<uint32_t>(80 - c.x)) : 0;
    const std::string_view buffered = file.lastAndBuffered();
    const std::string_view here = buffered.substr(0, 1 + more);
    const size_t length = byte_words::PrintedRunFromPrinted(here, buffered.size());
    const int left = 119 + c.x, y = 2 * c.y, count = static_cast<int>(length);
    uint8_t* upper = nullptr;
    size_t below = 0;
    if (left >= 0 && left + count <= kScreenWidth && y >= 0 && y + 1 < kScreenHeight)
        upper = WindowDotRows(left, y, count, below);
    if (upper) {
        uint8_t* const lower = upper + below;
        colours.use(c.record.Foreground, c.record.Background);
        if (length <= 16 && buffered.size() >= 16) {
            storeShortRun(here.data(), length, upper, lower, colours);
        } else {
            for (size_t i = 0; i < length; ++i) {
                const uint16_t dots = colours.dots(static_cast<uint8_t>(here[i]));
                upper[i] = static_cast<uint8_t>(dots);
                lower[i] = static_cast<uint8_t>(dots >> 8);
            }
        }
        WindowDrawn();
    } else {
        for (size_t i = 0; i < length; ++i) drawCell(c.x + static_cast<int>(i), c.y, static_cast<uint8_t>(here[i]));
    }
    file.consume(length - 1);
    polls.pass(static_cast<uint32_t>(length - 1));
    c.setX(c.x + count - 1);
    c.setLast(static_cast<uint8_t>(here[length - 1]));
}

void fadeOut() {
    std::array<PaletteEntry, 256> working = OverviewPalette;
    fadeToBlack(working, {}, 5);
}

// Every character of the file until it ends or ESC stops the viewing. The
// keys are polled after every character, but a poll that would find no key
// and leave the script nothing to do is passed over (unpaced only).
void showCharacters() {
    TextFile& file = ViewerState().ArtFile;
    LoopCursor c;
    c.load();
    KeyPollBatch polls = QuietKeyPolls();
    RunColours colours;
    uint8_t next = file.read();
    // The next character, unless the file has ended or ESC stopped the
    // viewing: read in the same step as the test for the end.
    const ViewerStateRecord& viewer = ViewerState();
    const auto readOn = [&] { return viewer.SecondKey != 27 && file.readUnlessEnded(next); };
    for (bool more = true; more;) {
        // The characters whose polls are passed over run in a loop of their
        // own, which holds no call that could wait: in the page
        // only the real poll after them is one that can be suspended.
        do {
            if (c.last == 13 || c.x >= 80) {
                c.setY(c.y + 1);
                if (c.y > kBottomRow) {
                    scrollStrip();
                    c.setY(kBottomRow);
                }
                c.setX(0);
            }
            c.setLast(next);
            if (c.last == 27) {
                ReadEscape();
                c.load();
            } else if (c.last > 31) {
                c.setX(c.x + 1);
                drawRun(file, c, polls, colours);
            }
        } while (polls.passOver() && (more = readOn()));
        if (more) {
            polls.pollNow(pollViewingKeys);
            more = readOn();
        }
    }
}

}  // namespace

void ClearOverviewScreen() {
    SetVideoMode(0x13);
    loadOverviewPalette(1);
}

void ViewOverview(const std::string& name) {
    ViewerState().ArtFile.reset(name, kArtBufferSize);
    ViewerState().CursorX = 0;
    ViewerState().CursorY = kBottomRow;
    SetVideoMode(0x13);
    loadOverviewPalette(0);
    ViewerState().Foreground = 7;
    ViewerState().Background = 0;
    showCharacters();
    if (ViewerState().ArtFile.eof()) ReadKey();
    fadeOut();
    ViewerState().ArtFile.close();
}

}  // namespace ansiview
