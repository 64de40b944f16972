#include "platform/devices/pointer_arrow.h"

namespace platform {

namespace {

constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = 19;
// B outline, W inside, . the screen left as it is.
constexpr const char* kArrow[kArrowHeight] = {
    "B..........",  //
    "BB.........",  //
    "BWB........",  //
    "BWWB.......",  //
    "BWWWB......",  //
    "BWWWWB.....",  //
    "BWWWWWB....",  //
    "BWWWWWWB...",  //
    "BWWWWWWWB..",  //
    "BWWWWWWWWB.",  //
    "BWWWWWWWWWB",  //
    "BWWWWWWBBBB",  //
    "BWWWBWWB...",  //
    "BWWBBWWB...",  //
    "BWB..BWWB..",  //
    "BB...BWWB..",  //
    "B.....BWWB.",  //
    ".......BWWB",  //
    "........BB.",  //
};

}  // namespace

void DrawPointerArrow(Frame& frame, int x, int y, Rgb8 inside, Rgb8 outline) {
    for (int row = 0; row < kArrowHeight; ++row) {
        const int fy = y + row;
        if (fy < 0 || fy >= frame.height) continue;
        for (int column = 0; column < kArrowWidth; ++column) {
            const int fx = x + column;
            const char dot = kArrow[row][column];
            if (dot == '.' || fx < 0 || fx >= frame.width) continue;
            const Rgb8 c = dot == 'W' ? inside : outline;
            uint8_t* p = &frame.rgb[(static_cast<size_t>(fy) * frame.width + fx) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

}  // namespace platform
