#include <string>

#include "joinform/bevel_box.h"
#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "joinform/screen_mouse.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

namespace {

struct InfoText {
    const char* text;
    int16_t x, y, size, colour;
};

constexpr const char* kTitle = "   VANTO APPLICATION GENERATOR   ";

// Three grey layers, each a dot lower and further right, under a white face.
constexpr InfoText kTexts[] = {
    {kTitle, 184, 194, 2, 2},
    {kTitle, 185, 195, 2, 3},
    {kTitle, 186, 196, 2, 4},
    {kTitle, 187, 197, 2, 15},
    {"             V 1.0               ", 220, 220, 1, 8},
    {"          BY THE TOVREK          ", 220, 240, 1, 15},
};

constexpr int16_t kOuterLeft = 287, kOuterTop = 288, kOuterRight = 351, kOuterBottom = 307;
constexpr int16_t kInnerLeft = 289, kInnerTop = 290, kInnerRight = 349, kInnerBottom = 305;

}  // namespace

// Entered and left with the pointer hidden; the menu clears and restores the
// area around it.
void InfoScreen() {
    const int16_t resting = 0, pressed = 1, filled = 1, unfilled = 0, weight = 0, angle = 0;

    // Set on every opening, so that every opening looks the same.
    SetColour(2, 30, 30, 30);
    SetColour(3, 38, 38, 38);
    SetColour(4, 50, 50, 50);

    BevelBox(148, 100, 489, 329, resting, filled);
    for (const InfoText& t : kTexts) StrokeText(t.x, t.y, t.size, weight, t.text, t.colour, angle);
    BevelBox(kOuterLeft, kOuterTop, kOuterRight, kOuterBottom, resting, filled);
    BevelBox(kInnerLeft, kInnerTop, kInnerRight, kInnerBottom, resting, filled);
    StrokeText(305, 301, 1, weight, "DONE", 8, angle);
    MouseShow();
    IgnoreHeldPress();

    // Ends on the press itself, without waiting for the button to come up.
    int16_t mouseX = 0, mouseY = 0, left = 0, middle = 0, right = 0;
    for (;;) {
        ScreenMouseStatus(mouseX, mouseY, left, middle, right);
        const int16_t onDone = HitTest(mouseX, mouseY, kInnerLeft, kInnerTop, kInnerRight, kInnerBottom);
        const std::string key = platform::PollKey();
        if ((left == 1 && onDone == 1) || key == "\r" || key == " ") break;
    }

    MouseHide();
    BevelBox(kOuterLeft, kOuterTop, kOuterRight, kOuterBottom, pressed, unfilled);
    BevelBox(kInnerLeft, kInnerTop, kInnerRight, kInnerBottom, pressed, unfilled);
}

}  // namespace joinform
