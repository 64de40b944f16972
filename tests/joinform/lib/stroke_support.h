// What the stroke tests share: a fresh 640x480 screen with a fresh drawing
// state, and the dots that are lit on it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "joinform/lib/stroke_interpreter.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

namespace stroke_testing {

using Dots = std::map<std::pair<int, int>, int>;  // (x, y) -> colour, every dot not 0

inline Dots LitDots() {
    Dots dots;
    const platform::VideoCard& video = platform::Pc().video;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (video.dot(x, y) != 0) dots[{x, y}] = video.dot(x, y);
    return dots;
}

// Runs `body` on a fresh PC in the 640x480 mode with a fresh drawing state.
template <typename Body>
void OnScreen(Body body) {
    const auto result = testing_support::RunHeadless(
        [&] {
            joinform::ResetStrokeState();
            platform::EnterGraphicsMode();
            body();
        },
        "");
    ASSERT_EQ(result.status, 0) << result.stderrText;
}

}  // namespace stroke_testing
