#include "joinform/bevel_box.h"
#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "joinform/lib/stroke_font.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

namespace {

struct LogoCopy {
    int16_t x, y, attribute;
};

// Back to front: each copy 3 dots right of and 1 dot below the one before.
constexpr LogoCopy kLogoCopies[] = {{155, 100, 5}, {158, 101, 1}, {161, 102, 13}, {164, 103, 6}, {167, 104, 9}};

struct RevealStep {
    int16_t attribute, blue, green, red;
    bool pauseAfter;
};

// From the dark back layer to the bright front one, then the subtitle and the
// white edges of the frame together.
constexpr RevealStep kReveal[] = {{5, 23, 0, 0, true}, {1, 33, 0, 0, true},  {13, 43, 0, 0, true},
                                  {6, 53, 0, 0, true}, {9, 63, 0, 0, false}, {15, 63, 63, 63, false}};

// Layers that are drawn in the background grey and appear only when the
// reveal changes their entries.
constexpr int16_t kHiddenAttributes[] = {13, 5, 6, 1, 9, 15};

// A short visible pause between two layers, for the eye only.
void revealPause() { platform::PauseForTheEye(150); }

}  // namespace

void TitleScreen() {
    ResetJoinformState();
    platform::EnterGraphicsMode();
    MouseReset();

    const int16_t grey = 42;
    for (int16_t attribute : kHiddenAttributes) SetColour(attribute, grey, grey, grey);

    const int16_t left = 1, top = 1, right = 638, bottom = 478, resting = 0, filled = 1;
    BevelBox(left, top, right, bottom, resting, filled);

    const int16_t logoSize = 30, logoWeight = 3, angle = 0;
    for (const LogoCopy& copy : kLogoCopies)
        StrokeText(copy.x, copy.y, logoSize, logoWeight, "VaNtO", copy.attribute, angle);

    const int16_t subtitleSize = 2, subtitleWeight = 1, white = 15;
    StrokeText(260, 120, subtitleSize, subtitleWeight, "Application", white, angle);
    StrokeText(270, 135, subtitleSize, subtitleWeight, "Generator", white, angle);

    for (const RevealStep& step : kReveal) {
        SetColour(step.attribute, step.blue, step.green, step.red);
        if (step.pauseAfter) revealPause();
    }

    MouseShow();
    MainMenu();
}

}  // namespace joinform
