// BevelBox dot by dot, in its looks; HitTest on its edges.
#include <gtest/gtest.h>

#include "joinform/bevel_box.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

using namespace joinform;
using testing_support::RunHeadless;

namespace {

constexpr int kPainted = 4;  // what lies inside and around the box before it is drawn

// The colour of (x, y) after BevelBox(10, 10, 20, 20, ...) over a screen of kPainted.
int Expected(int x, int y, bool swapped, bool filled) {
    const int a = swapped ? 15 : 8, b = swapped ? 8 : 15;
    if (x < 10 || x > 20 || y < 10 || y > 20) return kPainted;
    if (y == 10 || x == 20) return b;  // top and right, drawn last
    if (x == 10 || y == 20) return a;  // left and bottom, the bottom-left corner included
    return filled ? 7 : kPainted;
}

}  // namespace

TEST(BevelBox, DotByDotInEveryLook) {
    struct Case {
        int16_t inverted, filled;
        bool swapped, fills;
    };
    const Case cases[] = {
        {0, 1, false, true}, {0, 0, false, false}, {0, 2, false, false}, {1, 1, true, true},
        {1, 0, true, false}, {-1, 1, true, true},  {-1, 2, true, false}, {7, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("inverted " + std::to_string(c.inverted) + " filled " + std::to_string(c.filled));
        const auto result = RunHeadless(
            [&] {
                platform::EnterGraphicsMode();
                platform::FillBox(0, 0, 40, 40, kPainted);
                BevelBox(10, 10, 20, 20, c.inverted, c.filled);
                const platform::VideoCard& video = platform::Pc().video;
                for (int y = 0; y <= 40; ++y)
                    for (int x = 0; x <= 40; ++x)
                        ASSERT_EQ(video.dot(x, y), Expected(x, y, c.swapped, c.fills)) << "(" << x << ", " << y << ")";
                EXPECT_EQ(video.dot(41, 41), 0);
            },
            "");
        EXPECT_EQ(result.status, 0);
    }
}

TEST(BevelBox, OnlyTheBottomLeftCornerKeepsColourA) {
    const auto result = RunHeadless(
        [] {
            platform::EnterGraphicsMode();
            BevelBox(100, 200, 300, 250, 0, 1);
            const platform::VideoCard& video = platform::Pc().video;
            EXPECT_EQ(video.dot(100, 250), 8);
            EXPECT_EQ(video.dot(100, 200), 15);
            EXPECT_EQ(video.dot(300, 200), 15);
            EXPECT_EQ(video.dot(300, 250), 15);
        },
        "");
    EXPECT_EQ(result.status, 0);
}

TEST(HitTest, EdgesBelongToTheRectangle) {
    struct Case {
        int16_t px, py;
        int16_t hit;
    };
    const int16_t x1 = 287, y1 = 288, x2 = 351, y2 = 307;
    const Case cases[] = {
        {x1, y1, 1},     {x2, y2, 1},     {x1, y2, 1},     {x2, y1, 1},     {300, 300, 1},
        {x2 + 1, y1, 0}, {x1 - 1, y1, 0}, {x1, y1 - 1, 0}, {x2, y2 + 1, 0}, {-1, -1, 0},
    };
    for (const Case& c : cases) {
        const int16_t px = c.px, py = c.py;
        EXPECT_EQ(HitTest(px, py, x1, y1, x2, y2), c.hit) << "(" << c.px << ", " << c.py << ")";
        EXPECT_EQ(px, c.px);
    }
}
