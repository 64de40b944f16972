// A PNG of pieces deflated apart: a piece framed as its chunk where it is
// made gives the same file as one framed as it is written, and the file
// decodes to the rows it was made of.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ansiview/pictures/picture_output.h"
#include "ansiview/pictures/png_pieces.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ScratchDirectory;

namespace {

constexpr int kWidth = 37;
constexpr size_t kRowBytes = kWidth * 3;

// Rows of runs and noise, as a sheet's are: row y's dot x.
std::vector<uint8_t> Rows(int from, int count) {
    std::vector<uint8_t> rows(kRowBytes * static_cast<size_t>(count));
    for (int y = 0; y < count; ++y)
        for (size_t i = 0; i < kRowBytes; ++i)
            rows[kRowBytes * static_cast<size_t>(y) + i] =
                static_cast<uint8_t>((from + y) % 3 == 0 ? i / 9 : (i * 7 + static_cast<size_t>(from + y) * 13) % 251);
    return rows;
}

std::string Bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A picture of pieces of `heights` rows, each framed where it is made or not.
std::string Picture(const std::string& name, const std::vector<int>& heights, bool framed) {
    int height = 0;
    for (int h : heights) height += h;
    PictureOutput output;
    EXPECT_EQ(output.open(name), 0);
    PngPieces png(output, kWidth, height);
    int y = 0;
    for (int h : heights) {
        const std::vector<uint8_t> rows = Rows(y, h);
        std::vector<uint8_t> chunk(kChunkHead + DeflatedRowsBound(kRowBytes, h) + kChunkTail);
        uint32_t adler = 0;
        uint64_t length = 0;
        if (framed) {
            const size_t size = DeflateRows(rows.data(), kRowBytes, h, chunk.data() + kChunkHead, adler, length);
            FrameImageData(chunk.data(), size);
            EXPECT_TRUE(png.addFramed(chunk.data(), size, adler, length));
        } else {
            const size_t size = DeflateRows(rows.data(), kRowBytes, h, chunk.data(), adler, length);
            EXPECT_TRUE(png.add(chunk.data(), size, adler, length));
        }
        y += h;
    }
    EXPECT_TRUE(png.finish());
    EXPECT_EQ(output.commit(), 0);
    return Bytes(name);
}

}  // namespace

TEST(PngPieces, PiecesFramedWhereTheyAreMadeGiveTheSameFileThatDecodesToTheirRows) {
    ScratchDirectory dir;
    for (const std::vector<int>& heights : {std::vector<int>{1}, {5, 1, 30}, {64, 64, 2, 17}}) {
        const std::string plain = Picture("plain.png", heights, false);
        const std::string framed = Picture("framed.png", heights, true);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(framed, plain) << heights.size() << " pieces";

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, "framed.png")) << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> dots(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, dots.data(), 0, nullptr)) << image.message;
        int height = 0;
        for (int h : heights) height += h;
        EXPECT_EQ(dots, Rows(0, height));
    }
}
