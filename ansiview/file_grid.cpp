// The picker: the catalogue shown as a grid of three columns by ten rows on
// the menu screen, a highlight bar moved by the arrows and the mouse, and
// scrolling by whole columns of ten names.
#include <string_view>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

constexpr int16_t kGridX = 180, kGridY = 260;
constexpr size_t kShownLength = 12;
constexpr int kCells = 30;

// The name of list entry `index` as the grid shows it: its first 12
// characters; nothing for an index beyond the list.
std::string_view shownName(int index) {
    if (index < 1 || index > kFileListSize) return {};
    return std::string_view(ViewerState().FileList[index]).substr(0, kShownLength);
}

// Where cell c's name is written.
int16_t nameX(int16_t x, int cell) { return static_cast<int16_t>(x + 6 + 110 * (cell / 10)); }
int16_t nameY(int16_t y, int cell) { return static_cast<int16_t>(y + 6 + 10 * (cell % 10)); }

// Attribute 8, the names' colour, moves towards the panel colour (24) or
// back to 37 in 21 steps.
template <typename Step>
void fadeNames(Step step) {
    PaletteEntry& p = ViewerState().WorkPalette[8];
    for (int i = 0; i < 21; ++i) {
        p.r = step(p.r);
        p.g = step(p.g);
        p.b = step(p.b);
        SetDacEntry(AttributeMap[8], p.r, p.g, p.b);
        Delay(5);
    }
}

// Ends every move: the bar goes from the previous cell to the current one.
void showMove(bool viewChanged) {
    if (viewChanged) DrawFileGrid(kGridX, kGridY, ViewerState().TopIndex, kCells);
    HighlightEntry(kGridX, kGridY, ViewerState().PreviousCell, ViewerState().CursorCell);
    ViewerState().PreviousCell = ViewerState().CursorCell;
}

}  // namespace

void DrawFileGrid(int16_t x, int16_t y, int16_t first, int16_t count) {
    fadeNames([](int16_t c) { return static_cast<int16_t>(c > 24 ? c - 1 : c); });
    MouseHide();
    SetFillStyle(1, 9);
    Bar(x, y, static_cast<int16_t>(x + (count / 10) * 102 + 22), static_cast<int16_t>(y + 109));
    for (int i = 0; i < count; ++i) {
        SetColor(8);
        OutTextXY(nameX(x, i), nameY(y, i), shownName(first + i));
    }
    MouseShow();
    fadeNames([](int16_t c) { return static_cast<int16_t>(c < 37 ? c + 1 : c); });
}

void HighlightEntry(int16_t x, int16_t y, int16_t previous, int16_t current) {
    MouseHide();
    const int16_t px = nameX(x, previous), py = nameY(y, previous);
    SetFillStyle(1, 9);
    Bar(static_cast<int16_t>(px - 6), static_cast<int16_t>(py - 2), static_cast<int16_t>(px + 100),
        static_cast<int16_t>(py + 9));
    SetColor(8);
    OutTextXY(px, py, shownName(ViewerState().TopIndex + previous));
    // Six rings around a box of height -1 nest vertically: a bar 12 rows
    // high, dark at its edges and bright in the middle.
    const int16_t cx = nameX(x, current), cy = nameY(y, current);
    GradientBox(cx, static_cast<int16_t>(cy + 4), 94, -1, 9, 14, 0);
    SetColor(9);
    OutTextXY(cx, cy, shownName(ViewerState().TopIndex + current));
    MouseShow();
}

void MoveSelection(uint8_t code) {
    int16_t& top = ViewerState().TopIndex;
    int16_t& cell = ViewerState().CursorCell;
    const int16_t count = ViewerState().FileCount;
    bool viewChanged = false;
    switch (code) {
        case 75:  // left: one column back
            if (top + cell <= 1) return;
            cell -= 10;
            if (top > 1 && cell < 0) {
                top -= 10;
                cell += 10;
                viewChanged = true;
            } else if (top + cell <= 0) {
                cell = 0;
            }
            break;
        case 77:  // right: one column on, at most to the last name
            if (top + cell >= count) return;
            cell += 10;
            if (top + cell > count) cell = static_cast<int16_t>(count - top);
            if (cell >= kCells) {
                top += 10;
                cell -= 10;
                viewChanged = true;
            }
            break;
        case 80:  // down: from the last cell the view scrolls one column on
            if (top + 28 < count && cell >= 29) {
                top += 10;
                cell -= 9;
                viewChanged = true;
            } else if (top + cell < count) {
                ++cell;
            } else {
                return;
            }
            break;
        case 72:  // up: from the first cell the view scrolls one column back
            if (top > 1 && cell == 0) {
                top -= 10;
                cell += 9;
                viewChanged = true;
            } else if (top + cell > 1) {
                --cell;
            } else {
                return;
            }
            break;
        default:
            return;
    }
    showMove(viewChanged);
}

void GridClick(int16_t x, int16_t y) {
    // Cells' mouse areas are open rectangles that do not touch: at most one
    // holds the pointer.
    for (int cell = 0; cell < kCells; ++cell) {
        const int column = cell / 10, row = cell % 10;
        if (!(x > kGridX + 110 * column && x < 282 + 110 * column && y > 265 + 10 * row && y < 275 + 10 * row))
            continue;
        ViewerState().CursorCell = static_cast<int16_t>(cell);
        if (ViewerState().TopIndex + ViewerState().CursorCell > ViewerState().FileCount)
            ViewerState().CursorCell = ViewerState().PreviousCell;  // an empty cell
        HighlightEntry(kGridX, kGridY, ViewerState().PreviousCell, ViewerState().CursorCell);
        if (ViewerState().CursorCell == ViewerState().PreviousCell)
            ViewerState().LastChar = 13;  // the second click opens the file
        ViewerState().PreviousCell = ViewerState().CursorCell;
    }
}

}  // namespace ansiview
