// Viewing an art file in 80x25 or 80x43/50 text, or in the 640x480 mode
// where every character becomes a 2x3-dot cell and an 80-column line a strip
// 160 dots wide, four strips side by side.
//
// The loop does a handful of operations per character and allocates nothing:
// a long file must scroll by as fast as the machine reads it.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ansiview/byte_words.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

constexpr uint8_t kEsc = 27, kCr = 13;

constexpr uint8_t kFirstCellCode = 174, kLastCellCode = 223;

// "10 00 01": top-left, top-right, middle-left, middle-right, bottom-left,
// bottom-right; bit j of the mask is dot j.
constexpr uint8_t dotMask(const char* rows) {
    uint8_t mask = 0;
    int j = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == ' ') continue;
        if (*p == '1') mask = static_cast<uint8_t>(mask | (1u << j));
        ++j;
    }
    return mask;
}

// The 2x3 cells of the folded codes 174..223: 174 the space, 175 every
// printable code without a shape of its own (one lit dot, middle-right),
// then the shades, box lines and blocks.
constexpr uint8_t CellPattern2x3[kLastCellCode - kFirstCellCode + 1] = {
    dotMask("00 00 00"), dotMask("00 01 00"), dotMask("10 00 01"), dotMask("10 01 10"), dotMask("01 11 10"),  // 174
    dotMask("10 10 10"), dotMask("10 10 10"), dotMask("10 10 10"), dotMask("10 10 10"), dotMask("00 10 10"),  // 179
    dotMask("00 10 10"), dotMask("10 10 10"), dotMask("10 10 10"), dotMask("00 10 10"), dotMask("10 10 00"),  // 184
    dotMask("10 10 00"), dotMask("10 10 00"), dotMask("00 10 10"), dotMask("10 11 00"), dotMask("10 11 00"),  // 189
    dotMask("00 11 10"), dotMask("10 11 10"), dotMask("00 11 00"), dotMask("10 11 10"), dotMask("10 11 10"),  // 194
    dotMask("10 11 10"), dotMask("10 11 00"), dotMask("00 11 10"), dotMask("10 11 00"), dotMask("00 11 10"),  // 199
    dotMask("10 11 10"), dotMask("00 11 00"), dotMask("10 11 10"), dotMask("10 11 00"), dotMask("10 11 00"),  // 204
    dotMask("00 11 10"), dotMask("00 11 10"), dotMask("10 11 00"), dotMask("10 11 00"), dotMask("00 11 10"),  // 209
    dotMask("00 11 10"), dotMask("10 11 10"), dotMask("10 11 10"), dotMask("10 10 00"), dotMask("00 11 10"),  // 214
    dotMask("11 11 11"), dotMask("00 11 11"), dotMask("10 10 10"), dotMask("01 01 01"), dotMask("11 00 00"),  // 219
};

void graphicsError(int result) {
    ConsoleLine("Graphics Error:" + GraphErrorMsg(result));
    platform::SetCloseStatus(1);  // a closed window keeps the failure
    ReadLine();
    Halt(1);
}

void fadeOut() {
    ViewerState().WorkPalette = StandardPalette;
    fadeToBlack(ViewerState().WorkPalette, AttributeMap, 15);
}

[[gnu::always_inline]] inline void putTextChar(LoopCursor& c) {
    const int rows = ScreenRows();
    if (c.y > rows) {
        // One line scrolled in, black, per character: a cursor far below the
        // screen comes back one row at a time.
        TextColor(0);
        TextBackground(0);
        GotoXY(80, rows);
        WriteLineEnd();
        --ViewerState().SavedY;
        c.setY(c.y - 1);
    }
    if (c.last <= 31) return;
    TextColor(ViewerState().Foreground);
    TextBackground(ViewerState().Background);
    GotoXY(c.x, c.y);  // ignored outside the screen: the character goes where the cursor stands
    WriteChar(c.last);
    // Writing into column 80 of the bottom line scrolled the screen.
    if (c.x >= 80 && c.y >= rows) c.setY(c.y - 1);
}

// The dots of one cell: a column counter 1..width, a row counter from 0.
void paintDots(const ViewerStateRecord& viewer, int cursorX, int cursorY, int width, int height, uint8_t mask) {
    const int ink = viewer.Foreground, paper = viewer.Background;
    // In full-width arithmetic: a cell far off the screen stays off it.
    const int px = width * cursorX + viewer.StripOffset;
    const int py = height * cursorY;
    int j = 0;
    for (int row = 0; row < height; ++row) {
        const int y = py + row;
        for (int column = 1; column <= width; ++column, ++j) {
            const int x = px + column;
            if (x < 0 || x > 639 || y < 0 || y > 479) continue;
            const bool lit = j < 6 && ((mask >> j) & 1);
            PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), lit ? ink : paper);
        }
    }
}

[[gnu::always_inline]] inline void paintCell(const ViewerStateRecord& viewer, int16_t cursorX, int16_t cursorY,
                                             uint8_t character) {
    const uint8_t mask = CellPattern2x3[foldCode(character) - kFirstCellCode];
    const int width = viewer.CellWidth, height = viewer.CellHeight;
    if (width != 2 || height != 3) {
        paintDots(viewer, cursorX, cursorY, width, height, mask);
        return;
    }
    // The cell of every viewing is 2x3, and most cells of a long file lie
    // wholly beyond the fourth strip: those draw nothing, and a cell wholly
    // on the screen is six dots in a row.
    const int px = 2 * cursorX + viewer.StripOffset, py = 3 * cursorY;
    if (px + 1 > 639 || px + 2 < 0 || py > 479 || py + 2 < 0) return;
    if (px + 1 < 0 || px + 2 > 639 || py < 0 || py + 2 > 479) {
        paintDots(viewer, cursorX, cursorY, 2, 3, mask);
        return;
    }
    const int ink = viewer.Foreground, paper = viewer.Background;
    const auto x = [&](int column) { return static_cast<int16_t>(px + column); };
    const auto y = [&](int row) { return static_cast<int16_t>(py + row); };
    const auto colour = [&](int j) { return (mask >> j) & 1 ? ink : paper; };
    PutPixel(x(1), y(0), colour(0));
    PutPixel(x(2), y(0), colour(1));
    PutPixel(x(1), y(1), colour(2));
    PutPixel(x(2), y(1), colour(3));
    PutPixel(x(1), y(2), colour(4));
    PutPixel(x(2), y(2), colour(5));
}

// After a plain character: the plain characters that follow it on its line
// need none of the per-character tests (each goes where the one before left
// the cursor, in the same colours), so as many as their polls may be passed
// over are drawn in one go.
void writeTextRun(TextFile& file, LoopCursor& c, KeyPollBatch& polls) {
    // Only after a character placed in the window with room after it.
    if (c.x < 1 || c.x > 78 || c.y < 1 || c.y > ScreenRows()) return;
    const std::string_view buffered = file.buffered();
    const std::string_view ahead = buffered.substr(0, std::min<uint32_t>(polls.left(), 79 - c.x));
    const size_t written = WritePrintedRun(ahead, buffered.size());
    if (written == 0) return;
    file.consume(written);
    polls.pass(static_cast<uint32_t>(written));
    c.setX(c.x + static_cast<int>(written));
    c.setLast(static_cast<uint8_t>(ahead[written - 1]));
}

// A plain character placed in the window with the characters that follow
// it on its line, in one run: false (nothing written) where it goes to
// column 80 or to a row off the screen, which putTextChar handles.
bool writeTextRunFromHere(TextFile& file, LoopCursor& c, KeyPollBatch& polls) {
    if (c.x < 1 || c.x > 79 || c.y < 1 || c.y > ScreenRows()) return false;
    TextColor(c.record.Foreground);
    TextBackground(c.record.Background);
    GotoXY(c.x, c.y);
    const std::string_view buffered = file.lastAndBuffered();
    const std::string_view here = buffered.substr(0, 1 + std::min<uint32_t>(polls.left(), 79 - c.x));
    const size_t written = WritePrintedRun(here, buffered.size());  // at least the plain character itself
    file.consume(written - 1);
    polls.pass(static_cast<uint32_t>(written - 1));
    c.setX(c.x + static_cast<int>(written) - 1);
    c.setLast(static_cast<uint8_t>(here[written - 1]));
    return true;
}

void paintRun(TextFile& file, LoopCursor& c, KeyPollBatch& polls) {
    // Not where the next character opens a strip or a line.
    if (c.x >= 80 || c.record.CellHeight * c.y > GetMaxY() - c.record.CellHeight) return;
    const std::string_view buffered = file.buffered();
    const std::string_view ahead =
        buffered.substr(0, std::min<uint32_t>(polls.left(), static_cast<uint32_t>(80 - c.x)));
    const size_t length = byte_words::PrintedRunLength(ahead, 0, buffered.size());
    if (length == 0) return;
    // A run whose row lies off the screen, or whose first cell lies right of
    // it (beyond the fourth strip, where most of a long file goes), draws
    // nothing.
    const int width = c.record.CellWidth, height = c.record.CellHeight;
    const int py = height * c.y;
    const bool unseen = py > 479 || py + height - 1 < 0 || width * (c.x + 1) + c.record.StripOffset + 1 > 639;
    int16_t x = c.x;
    if (unseen) {
        x = static_cast<int16_t>(x + length);
    } else {
        for (size_t i = 0; i < length; ++i) paintCell(c.record, ++x, c.y, static_cast<uint8_t>(ahead[i]));
    }
    file.consume(length);
    polls.pass(static_cast<uint32_t>(length));
    c.setX(x);
    c.setLast(static_cast<uint8_t>(ahead[length - 1]));
}

// A plain character just placed whose cell lies wholly beyond the screen
// (right of the fourth strip, where most of a long file goes, or below it),
// with the plain characters after it on its line: none draws anything, so
// they are passed over in one go. False (nothing passed) for any other.
bool passUnseenRun(TextFile& file, LoopCursor& c, KeyPollBatch& polls) {
    const int px = 2 * c.x + c.record.StripOffset, py = 3 * c.y;
    if (c.record.CellWidth != 2 || c.record.CellHeight != 3 || (px + 1 <= 639 && py <= 479 && py + 2 >= 0))
        return false;
    const uint32_t more = c.x < 80 ? std::min<uint32_t>(polls.left(), static_cast<uint32_t>(80 - c.x)) : 0;
    const std::string_view buffered = file.lastAndBuffered();
    const std::string_view here = buffered.substr(0, 1 + more);
    const size_t length = byte_words::PrintedRunFromPrinted(here, buffered.size());
    file.consume(length - 1);
    polls.pass(static_cast<uint32_t>(length - 1));
    c.setX(c.x + static_cast<int>(length) - 1);
    c.setLast(static_cast<uint8_t>(here[length - 1]));
    return true;
}

// Every character of the file until it ends or ESC stops the viewing. The
// loop polls the keys after every character, but a poll that would find no
// key and leave the script nothing to do is passed over (unpaced only: a
// paced reading keeps its rhythm character by character, at its polls).
void showCharacters(TextFile& file) {
    const bool graphics = ViewerState().GraphicsView;
    LoopCursor c;
    c.load();
    KeyPollBatch polls = QuietKeyPolls();
    uint8_t next = file.read();
    // The next character, unless the file has ended or ESC stopped the
    // viewing: read in the same step as the test for the end.
    const ViewerStateRecord& viewer = ViewerState();
    const auto readOn = [&] { return viewer.SecondKey != kEsc && file.readUnlessEnded(next); };
    for (bool more = true; more;) {
        // The characters whose polls are passed over run in a loop of their
        // own, which holds no call that could wait: in the page
        // only the real poll after them is one that can be suspended.
        do {
            // The CR of the Enter or double click that opened the file is still
            // in LastChar: text before any cursor sequence starts on row 2.
            if (c.last == kCr || c.x >= 80) {
                c.setY(c.y + 1);
                c.setX(0);
            }
            c.setLast(next);
            if (c.last == kEsc) {
                ReadEscape();
                c.load();
            } else {
                const bool printable = c.last > 31;
                if (printable) c.setX(c.x + 1);
                if (graphics) {
                    if (ViewerState().CellHeight * c.y > GetMaxY() - ViewerState().CellHeight) {
                        ViewerState().StripOffset =
                            static_cast<int16_t>(ViewerState().StripOffset + ViewerState().CellWidth * 80);
                        c.setX(0);
                        c.setY(1);
                    }
                    if (printable && !passUnseenRun(file, c, polls)) {
                        paintCell(c.record, c.x, c.y, c.last);
                        paintRun(file, c, polls);
                    }
                } else if (!printable || !writeTextRunFromHere(file, c, polls)) {
                    putTextChar(c);
                    if (printable) writeTextRun(file, c, polls);
                }
            }
        } while (polls.passOver() && (more = readOn()));
        if (more) {
            polls.pollNow(pollViewingKeys);
            more = readOn();
        }
    }
}

}  // namespace

void PrepareView(const std::string& name) {
    ViewerState().CursorX = 0;
    ViewerState().CursorY = 1;
    ViewerState().StripOffset = 0;
    ViewerState().SavedX = 0;
    ViewerState().SavedY = 0;
    ViewerState().Foreground = 7;
    ViewerState().Background = 0;
    if (ViewerState().GraphicsView) {
        CloseGraph();
        InitGraph(ViewerState().ViewDriver, ViewerState().ViewDriverMode, "");
        const int result = GraphResult();
        if (result != grOk) graphicsError(result);
    } else {
        TextMode(ViewerState().TallText ? CO80 + Font8x8 : CO80);
        TextBackground(0);
        ClrScr();
    }
    ViewerState().ArtFile.reset(name, kArtBufferSize);
}

void ViewArt() {
    TextFile& file = ViewerState().ArtFile;
    showCharacters(file);
    if (file.eof()) ReadKey();
    fadeOut();
    file.close();
}

}  // namespace ansiview
