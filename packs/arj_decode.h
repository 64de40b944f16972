// Decoders of ARJ's compression methods: 1 to 3 (LZ77 with a Huffman coding
// sent before each block, as LHA's -lh6-; the three differ only in how hard
// the archiver searched) and 4 (LZ77 with fixed codes, "fastest"). Method 0,
// stored, needs no decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A member's compressed bytes, as a decoder pulls them.
class CompressedInput {
public:
    virtual ~CompressedInput() = default;
    // Up to `n` bytes into `out`; how many, 0 at the end of the data.
    virtual size_t read(uint8_t* out, size_t n) = 0;
};

// Compressed bytes already in memory.
class MemoryInput : public CompressedInput {
public:
    MemoryInput(const uint8_t* bytes, size_t size) : at_(bytes), left_(size) {}
    size_t read(uint8_t* out, size_t n) override;

private:
    const uint8_t* at_;
    size_t left_;
};

// Decodes `method`'s stream from `in` into `out`, which becomes exactly
// `size` bytes long. False, with `why` set, when the stream cannot be one
// `method` writes: a bad code table, a match reaching back before the
// start, or data ending before `size` bytes. Reads nothing outside its
// buffers and writes no more than `size` bytes, whatever the input.
bool DecodeArj(int method, CompressedInput& in, size_t size, std::string& out, std::string& why);

}  // namespace platform
