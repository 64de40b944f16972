// A PNG written row by row as its rows are made, so that a picture far
// larger than any screen never has to be held whole.
#pragma once

#include <array>
#include <cstddef>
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
    // Instead of row() and finish(): the image data deflated apart in
    // pieces of whole rows (DeflateRows, anywhere, in any process), handed
    // over in order; finishPieces() ends the PNG. `length` is the bytes the
    // piece's rows had before deflating, `adler` their Adler-32.
    bool piece(const uint8_t* deflated, size_t size, uint32_t adler, uint64_t length);
    bool finishPieces();

    // 0, or the errno of the failure (EIO when the encoder failed).
    int error() const { return error_; }

    struct State;  // the encoder's, behind the header

private:
    State* state_;
    PictureOutput& output_;
    int error_ = 0;
};

// `count` rows of `rowBytes` bytes each (8-bit RGB or colour numbers, as
// the PNG has them) as a piece for PngRowWriter::piece(): deflated with no
// reference to what comes before or after, into `out` of at least
// DeflatedRowsBound() bytes. Returns the piece's size; `adler` gets the
// Adler-32 and `length` the size of what was deflated.
size_t DeflateRows(const uint8_t* rows, size_t rowBytes, int count, uint8_t* out, uint32_t& adler, uint64_t& length);
size_t DeflatedRowsBound(size_t rowBytes, int count);

}  // namespace platform
