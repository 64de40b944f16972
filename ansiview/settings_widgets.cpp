// The screen-mode selector and the extension field of the menu.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/crt.h"
#include "platform/graph.h"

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

}  // namespace

void ShowScreenMode(int16_t x, int16_t y, uint8_t& mode) {
    if (mode > 4 || mode < 1) mode = 1;
    const ModeRow& row = ModeTable[mode - 1];
    ViewerState.TallText = row.tallText;
    ViewerState.GraphicsView = row.graphics;
    ViewerState.ViewDriver = row.driver;
    ViewerState.ViewDriverMode = row.driverMode;
    ViewerState.OverviewView = row.driver == 20 && row.driverMode == 20;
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

void EditExtension(int16_t, int16_t, int, int, std::string&) {}

}  // namespace ansiview
