// Pictures written as PNG files: a palette image where the picture has at
// most 256 colours, RGB where it has more, and the same dots either way
// once decoded.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ScratchDirectory;

namespace {

// A picture of `colours` colours, dot i of colour i % colours, each colour
// in stretches of `stretch` dots (as the PC's screens are).
Frame Picture(int width, int height, int colours, int stretch) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) {
        const int c = (i / stretch) % colours;
        frame.rgb[3 * i] = static_cast<uint8_t>(c * 37);
        frame.rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8 ? 255 - c % 256 : c);
        frame.rgb[3 * i + 2] = static_cast<uint8_t>(c * 11 + (c >> 8));
    }
    return frame;
}

}  // namespace

TEST(PngWriter, WritesAPaletteImageUpTo256ColoursAndDecodesToTheSameDots) {
    struct Case {
        const char* what;
        Frame frame;
        bool palette;
        png_byte bitDepth;
    };
    const Case cases[] = {
        {"one colour", Picture(640, 480, 1, 1), true, 1},
        {"two colours in an odd width", Picture(13, 7, 2, 1), true, 1},
        {"four colours", Picture(33, 5, 4, 3), true, 2},
        {"the sixteen of a text screen", Picture(720, 400, 16, 9), true, 4},
        {"sixteen colours in an odd width", Picture(3, 3, 16, 1), true, 4},
        {"seventeen colours", Picture(320, 200, 17, 4), true, 8},
        {"all 256 of the overview", Picture(320, 200, 256, 1), true, 8},
        {"257 colours", Picture(320, 200, 257, 1), false, 8},
        {"a colour for every dot", Picture(64, 64, 4096, 1), false, 8},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(WritePng("p.png", c.frame, &error)) << error;
        const std::string bytes = dir.read("p.png");
        ASSERT_GT(bytes.size(), 33u);
        // The header: colour type at byte 25 (3 palette, 2 RGB), depth at 24.
        EXPECT_EQ(static_cast<uint8_t>(bytes[25]), c.palette ? 3 : 2);
        EXPECT_EQ(static_cast<uint8_t>(bytes[24]), c.bitDepth);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
        EXPECT_EQ(static_cast<int>(image.width), c.frame.width);
        EXPECT_EQ(static_cast<int>(image.height), c.frame.height);
        EXPECT_TRUE(rgb == c.frame.rgb) << "the decoded dots differ";
    }
}
