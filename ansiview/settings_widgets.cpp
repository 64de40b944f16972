// The screen-mode selector and the extension field of the menu.
#include <string_view>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

struct ModeRow {
    const char* label;  // 14 characters
    bool tallText;
    bool graphics;
    int16_t driver, driverMode;
};

// Driver and mode 20 mark the overview, which sets the 320x200 mode itself.
const ModeRow ModeTable[4] = {
    {"Text 80x25    ", false, false, 0, 0},
    {"Text 80x43/50 ", true, false, 0, 0},
    {"VGA 640x480   ", false, true, 9, 2},
    {"VGA 320x200   ", false, true, 20, 20},
};

const ModeRow& selectMode(uint8_t& mode) {
    if (mode > 4 || mode < 1) mode = 1;
    const ModeRow& row = ModeTable[mode - 1];
    ViewerState().TallText = row.tallText;
    ViewerState().GraphicsView = row.graphics;
    ViewerState().ViewDriver = row.driver;
    ViewerState().ViewDriverMode = row.driverMode;
    ViewerState().OverviewView = row.driver == 20 && row.driverMode == 20;
    return row;
}

}  // namespace

void SelectScreenMode(uint8_t& mode) { selectMode(mode); }

void ShowScreenMode(int16_t x, int16_t y, uint8_t& mode) {
    const ModeRow& row = selectMode(mode);
    MouseHide();
    GradientBox(static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1), 110, 8, 9, 14, 1);
    SetColor(15);
    OutTextXY(x, y, row.label);
    MouseShow();
}

void ShowExtension(int16_t x, int16_t y, const std::string& text) {
    MouseHide();
    GradientBox(x, y, 50, 8, 9, 14, 1);
    SetColor(15);
    OutTextXY(static_cast<int16_t>(x + 13), static_cast<int16_t>(y + 2), text);
    MouseShow();
}

// The field has been painted empty. ESC ends the editing like Enter and keeps
// the text; every other code but Backspace is a character, the two codes of
// an extended key included, up to three of them.
void EditExtension(int16_t x, int16_t y, int ink, int paper, std::string& text) {
    auto at = [x](int position) { return static_cast<int16_t>(x + 8 * position); };
    text.clear();
    int p = 0;
    do {
        MouseHide();
        SetColor(ink);
        OutTextXY(at(p), y, "_");
        MouseShow();
        ViewerState().LastChar = ReadKey();
        MouseHide();
        SetColor(paper);
        OutTextXY(at(p), y, "_");
        const uint8_t key = ViewerState().LastChar;
        if (key == 27 || key == 13) {
            ViewerState().LastChar = 13;
        } else if (key == 8) {
            if (p > 0) {
                SetColor(paper);
                OutTextXY(at(p - 1), y, "\xDB");  // a full block over the last character
                --p;
                SetColor(ink);
                text.resize(p);
            }
        } else if (p < 3) {
            ++p;
            SetColor(ink);
            const char character = static_cast<char>(key);
            OutTextXY(at(p - 1), y, std::string_view(&character, 1));
            text += character;
        }
        MouseShow();
    } while (ViewerState().LastChar != 13);
    MouseHide();
    SetColor(paper);
    OutTextXY(at(p), y, "_");
    MouseShow();
}

}  // namespace ansiview
