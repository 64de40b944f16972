// A PNG whose image data is deflated apart, in pieces of whole rows, and
// joined in order: the pieces of a picture far larger than any screen can
// be made on every core, and it never has to be held whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ansiview/pictures/picture_output.h"
#include "platform/hosts/png/png_writer.h"

namespace platform {

class PngPieces {
public:
    using Colour = std::array<uint8_t, 3>;
    // A PNG of `width` x `height` dots on `output` (opened by the caller,
    // committed by it after finish()): rows of 8-bit RGB, or, given a
    // `palette` of at most 16 colours, rows of 4-bit colour numbers, two
    // dots a byte, the left one in the high half; of 17 to 256 colours,
    // rows of 8-bit colour numbers.
    // `texts` go before the dots.
    PngPieces(PictureOutput& output, int width, int height, const std::vector<Colour>& palette = {},
              const std::vector<PngText>& texts = {});
    ~PngPieces();
    PngPieces(const PngPieces&) = delete;
    PngPieces& operator=(const PngPieces&) = delete;

    // The next piece (DeflateRows); `length` is the bytes its rows had
    // before deflating, `adler` their Adler-32. False once anything failed.
    bool add(const uint8_t* deflated, size_t size, uint32_t adler, uint64_t length);
    // The same, of a piece made into its image data chunk by
    // FrameImageData(): `chunk` is the frame's start, `size` the piece's.
    // The chunk's check was made with the piece, on the core that made it.
    bool addFramed(const uint8_t* chunk, size_t size, uint32_t adler, uint64_t length);
    // After the last piece: `texts` known only once the dots are (tEXt,
    // iTXt for UTF-8), and the end of the PNG.
    bool finish(const std::vector<PngText>& texts = {});
    // 0, or the errno of the failure (EIO when the encoder failed).
    int error() const { return error_; }

    struct State;  // the encoder's, behind the header

private:
    State* state_;
    PictureOutput& output_;
    int error_ = 0;
};

// Where deflate looks for what came before: anywhere in its window (rows of
// text and of 640x480 cells, whose dot patterns come again a row or a cell
// apart: a third of the size of runs alone), or only at runs of one byte
// (the overview's dots, a byte each: measured on a sheet of 2000 files,
// 28% smaller and a tenth faster than looking anywhere).
enum class Matches { Anywhere, Runs };

// `count` rows of `rowBytes` bytes each, as the PNG has them, as a piece for
// PngPieces::add(): deflated with no reference to what comes before or
// after, into `out` of at least DeflatedRowsBound() bytes. Returns the
// piece's size; `adler` gets the Adler-32 and `length` the size of what was
// deflated.
size_t DeflateRows(const uint8_t* rows, size_t rowBytes, int count, uint8_t* out, uint32_t& adler, uint64_t& length,
                   Matches matches = Matches::Anywhere);
size_t DeflatedRowsBound(size_t rowBytes, int count);
// The bytes of a PNG chunk's frame before its data (its length and type)
// and after it (its check).
constexpr size_t kChunkHead = 8, kChunkTail = 4;
// A piece of `size` bytes at `chunk` + kChunkHead framed as an image data
// chunk: its length and type put before it, its check after.
void FrameImageData(uint8_t* chunk, size_t size);
// The same, the rows handed over one at a time by `row` (of its number,
// valid until the next call), so that they need not all be there at once.
size_t DeflateRowsFrom(const std::function<const uint8_t*(int)>& row, size_t rowBytes, int count, uint8_t* out,
                       uint32_t& adler, uint64_t& length, Matches matches = Matches::Anywhere);

}  // namespace platform
