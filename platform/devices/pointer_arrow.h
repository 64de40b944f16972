// The mouse driver's pointer in the 640x480 screens: an arrow, tip at the
// pointer's dot, drawn as the driver draws it into the picture: its outline
// in attribute 0 and its inside in attribute 15, each shown through the
// colour registers like every other dot, so the arrow fades with the screen.
#pragma once

#include "platform/devices/host.h"

namespace platform {

struct Rgb8 {
    uint8_t r, g, b;
};

// Draws the arrow with its tip at (x, y) of a 640x480 frame, clipped to it.
void DrawPointerArrow(Frame& frame, int x, int y, Rgb8 inside, Rgb8 outline);

}  // namespace platform
