// The menu cycle: draw the 640x480 menu while its colours are black, fade it
// in, run the command loop, show the chosen file, and start again.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

namespace {

// One step of every component of the working palette towards `target`.
template <typename Step>
void stepWorkPalette(Step step) {
    for (int i = 0; i < 16; ++i) {
        PaletteEntry& p = ViewerState().WorkPalette[i];
        p.r = step(i, 0, p.r);
        p.g = step(i, 1, p.g);
        p.b = step(i, 2, p.b);
        SetDacEntry(AttributeMap[i], p.r, p.g, p.b);
    }
}

int16_t component(const PaletteEntry& p, int which) { return which == 0 ? p.r : which == 1 ? p.g : p.b; }

void drawMenu() {
    SetTextStyle(1, 0, 9);
    SetUserCharSize(3, 1, 5, 1);
    for (int i = 0; i < 16; ++i) {
        ViewerState().WorkPalette[i] = PaletteEntry{0, 0, 0};
        SetDacEntry(AttributeMap[i], 0, 0, 0);
    }
    GradientBox(10, 10, GetMaxX() - 20, GetMaxY() - 20, 9, 14, 0);
    GradientBox(50, 50, 540, 120, 9, 14, 1);
    for (int k = 2; k <= 13; ++k) {
        SetColor(k / 2);
        OutTextXY(static_cast<int16_t>(189 + k), 10, "VaNtO");
    }
    SetTextStyle(2, 0, 4);
    SetColor(0);
    OutTextXY(479, 51, "  VaNtO Ansi Viewer");
    OutTextXY(479, 60, "              V1.0");
    OutTextXY(449, 161, "---=== by TOVREK ===---");
    SetColor(15);
    OutTextXY(480, 50, "  VaNtO Ansi Viewer");
    OutTextXY(480, 59, "              V1.0");
    OutTextXY(450, 160, "---=== by TOVREK ===---");
    GradientBox(180, 260, 328, 109, 9, 14, 1);
    SetTextStyle(0, 0, 1);

    GradientBox(20, 300, 130, 10, 9, 14, 0);
    SetColor(9);
    OutTextXY(25, 302, "View Ansis");
    SetColor(15);
    OutTextXY(65, 302, "A");

    GradientBox(20, 330, 130, 10, 9, 14, 0);
    SetColor(9);
    OutTextXY(25, 332, "View Literature");
    SetColor(15);
    OutTextXY(65, 332, "L");

    SetColor(15);
    OutTextXY(70, 185, "S");
    SetColor(9);
    MoveTo(78, 185);
    OutText("creen mode");
    ShowScreenMode(100, 200, ViewerState().ScreenMode);

    SetColor(15);
    OutTextXY(300, 185, "E");
    SetColor(9);
    MoveTo(308, 185);
    OutText("xtension");
    ShowExtension(320, 198, ViewerState().Extension);

    GradientBox(500, 420, 60, 8, 9, 14, 0);
    SetColor(15);
    OutTextXY(505, 420, "ESC");
    SetColor(9);
    MoveTo(529, 421);
    OutText("ape");

    GradientBox(355, 390, -30, 1, 9, 14, 1);
    MouseReset();
    MouseShow();
}

void fadeIn() {
    for (int step = 0; step < 63; ++step) {
        stepWorkPalette([](int i, int which, int16_t value) {
            return static_cast<int16_t>(value < component(MenuPalette[i], which) ? value + 1 : value);
        });
        Delay(5);
    }
}

// One event of the command loop: a key, or a press on a hot zone.
void commandEvent() {
    // The button state of this poll is the event: the press is acted on
    // even when the button is up again by the time the zones are tested.
    bool buttonDown = false;
    while (!KeyPressed() && !(buttonDown = MouseButtonDown())) {
    }
    int16_t x = 0, y = 0;
    bool left = false, middle = false, right = false;
    MouseStatus(x, y, left, middle, right);
    ViewerState().SecondKey = ' ';
    ViewerState().LastChar = KeyPressed() ? ReadKey() : 1;
    if (buttonDown) {
        for (const HotZone& zone : ZoneTable) {
            if (!(x > zone.x && x < zone.x + zone.width && y > zone.y && y < zone.y + zone.height)) continue;
            MouseWaitRelease();
            if (zone.code == 32) {
                GridClick(x, y);
            } else if (zone.code == 'M' || zone.code == 'K') {
                ViewerState().LastChar = 0;
                ViewerState().SecondKey = zone.code;
            } else {
                ViewerState().LastChar = zone.code;
            }
        }
    }
    switch (ViewerState().LastChar) {
        case 0: {
            const uint8_t code = ViewerState().SecondKey == ' ' ? ReadKey() : ViewerState().SecondKey;
            while (KeyPressed()) ReadKey();
            if (code == 75 || code == 77 || code == 80 || code == 72) MoveSelection(code);
            break;
        }
        case 27:
            ExitSequence();
            break;
        case 'S':
        case 's':
            ++ViewerState().ScreenMode;
            ShowScreenMode(100, 200, ViewerState().ScreenMode);
            break;
        case 13:
            if (!ViewerState().FileList[ViewerState().TopIndex + ViewerState().CursorCell].empty()) ViewerState().Chosen = true;
            break;
        case 'E':
        case 'e':
            MouseHide();
            GradientBox(320, 198, 50, 8, 9, 14, 1);
            MouseShow();
            EditExtension(333, 200, 15, 9, ViewerState().Extension);
            RebuildList();
            break;
        case 'A':
        case 'a':
            ViewerState().Extension = "ANS";
            ShowExtension(320, 198, ViewerState().Extension);
            RebuildList();
            break;
        case 'L':
        case 'l':
            ViewerState().Extension = "LIT";
            ShowExtension(320, 198, ViewerState().Extension);
            RebuildList();
            break;
        default:
            break;
    }
}

}  // namespace

void ExitSequence() {
    for (int step = 0; step < 63; ++step) {
        stepWorkPalette([](int, int, int16_t value) { return static_cast<int16_t>(value < 63 ? value + 1 : value); });
        Delay(5);
    }
    for (int step = 0; step < 63; ++step) {
        stepWorkPalette([](int, int, int16_t value) { return static_cast<int16_t>(value > 0 ? value - 1 : value); });
        Delay(6);
    }
    RestoreCrtMode();
    Halt(0);
}

void MainScreen() {
    InitGraph(VGA, VGAHi, "");
    ViewerState().CursorCell = 0;
    ViewerState().Extension = "ANS";
    MenuCycle();
}

void MenuCycle() {
    for (;;) {
        drawMenu();
        fadeIn();
        ViewerState().Chosen = false;
        DrawFileGrid(180, 260, ViewerState().TopIndex, 30);
        ViewerState().PreviousCell = ViewerState().CursorCell;
        HighlightEntry(180, 260, ViewerState().PreviousCell, ViewerState().CursorCell);
        ViewerState().LastChar = 0;
        while (!ViewerState().Chosen) commandEvent();
        const std::string name = ViewerState().FileList[ViewerState().TopIndex + ViewerState().CursorCell];
        ViewFile(name);
        CloseGraph();
        InitGraph(VGA, VGAHi, "");
    }
}

}  // namespace ansiview
