// A PNG written row by row as its rows are made, so that a picture far
// larger than any screen never has to be held whole.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hosts/picture_output.h"

namespace platform {

class PngRowWriter {
public:
    using Colour = std::array<uint8_t, 3>;
    // A PNG of `width` x `height` dots on `output` (opened by the caller,
    // committed by it after finish()): rows of 8-bit RGB, or, given a
    // `palette` of at most 16 colours, rows of 4-bit colour numbers, two
    // dots a byte, the left one in the high half.
    PngRowWriter(PictureOutput& output, int width, int height, const std::vector<Colour>& palette = {});
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // The next row; false once anything failed.
    bool row(const uint8_t* bytes);
    // After the last row: the end of the PNG.
    bool finish();
    // 0, or the errno of the failure (EIO when the encoder failed).
    int error() const { return error_; }

    struct State;  // the encoder's, behind the header

private:
    State* state_;
    PictureOutput& output_;
    int error_ = 0;
};

}  // namespace platform
