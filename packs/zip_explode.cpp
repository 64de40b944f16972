// Exploding. Each tree is stored as runs of code lengths; the codes are made
// from the lengths as PKWARE describes (sorted by length, counted up from
// the longest, then bit-reversed so that they read straight off the
// least-significant-bit-first stream) and looked up in one table per tree.
#include "packs/zip_explode.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "packs/zip_bit_reader.h"

namespace platform {

namespace {

constexpr unsigned kMaxCodeLength = 16;

// read() has to succeed before decode() is called, since until then the table has no entry to look
// up.
class ShannonFanoTree {
public:
    // Reads a tree of `values` codes; false when it is damaged or is not
    // a complete code.
    bool read(ZipBitReader& in, unsigned values) {
        std::vector<uint8_t> lengths;
        lengths.reserve(values);
        const unsigned bytes = in.take(8) + 1;
        for (unsigned b = 0; b < bytes; ++b) {
            // Each byte holds a run, its count less one in the high half and its length less one
            // in the low half: 0x35 is four codes of 6 bits.
            const unsigned run = in.take(8);
            const unsigned count = (run >> 4) + 1, length = (run & 15) + 1;
            if (lengths.size() + count > values) return false;
            lengths.insert(lengths.end(), count, static_cast<uint8_t>(length));
        }
        if (in.overrun() || lengths.size() != values) return false;
        uint32_t space = 0;
        // A code of n bits takes 2^(16-n) of the 65536 patterns. Requiring the exact sum, as 64
        // codes of 6 bits give (64 * 1024), leaves no table slot unfilled and none claimed twice.
        for (const uint8_t length : lengths) space += uint32_t{1} << (kMaxCodeLength - length);
        if (space != uint32_t{1} << kMaxCodeLength) return false;

        std::vector<unsigned> order(values);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return lengths[a] < lengths[b]; });
        width_ = *std::max_element(lengths.begin(), lengths.end());
        entries_.assign(size_t{1} << width_, Entry{});
        uint32_t code = 0, increment = 0;
        unsigned lastLength = 0;
        for (size_t i = values; i-- > 0;) {
            const unsigned value = order[i], length = lengths[value];
            // The step added is still that of the code before, set below only afterwards. Lengths
            // 1, 2, 2 for values 0, 1, 2 give value 2 the code 0x0000, value 1 0x4000 and value 0
            // 0x8000: 00, 01 and 1 from the top bit.
            code += increment;
            if (length != lastLength) {
                lastLength = length;
                increment = uint32_t{1} << (kMaxCodeLength - length);
            }
            const uint32_t reversed = reverse16(code & 0xFFFF) & ((uint32_t{1} << length) - 1);
            // A code shorter than the width fills each slot that ends in its bits: with a width of
            // 2, the one-bit code 1 fills slots 1 and 3.
            for (uint32_t at = reversed; at < entries_.size(); at += uint32_t{1} << length)
                entries_[at] = Entry{static_cast<uint8_t>(value), static_cast<uint8_t>(length)};
        }
        return true;
    }

    unsigned decode(ZipBitReader& in) const {
        // Peeking a full width may reach past the end of the data; only the bits skipped count
        // towards overrun().
        const Entry e = entries_[in.peek(width_)];
        in.skip(e.length);
        return e.value;
    }

private:
    struct Entry {
        uint8_t value = 0, length = 0;
    };
    static uint32_t reverse16(uint32_t v) {
        uint32_t r = 0;
        for (unsigned i = 0; i < 16; ++i) r |= ((v >> i) & 1) << (15 - i);
        return r;
    }

    std::vector<Entry> entries_;
    unsigned width_ = 0;
};

}  // namespace

ZipDecoded Explode(std::string_view compressed, size_t size, uint16_t flags) {
    ZipDecoded result;
    result.bytes.resize(size);
    if (size == 0) return result;
    ZipBitReader in(compressed);
    const bool literalTree = flags & kImplodeLiteralTree;
    ShannonFanoTree literals, lengths, distances;
    if ((literalTree && !literals.read(in, 256)) || !lengths.read(in, 64) || !distances.read(in, 64))
        return ZipDecodeFailure("the imploded data's code trees are damaged");
    const unsigned minimumLength = literalTree ? 3 : 2;
    // Six bits of distance code above these make 4096 or 8192 distances.
    const unsigned lowDistanceBits = flags & kImplodeWindow8K ? 7 : 6;

    char* out = result.bytes.data();
    size_t written = 0;
    while (written < size) {
        if (in.take(1)) {
            out[written++] = static_cast<char>(literalTree ? literals.decode(in) : in.take(8));
        } else {
            const unsigned low = in.take(lowDistanceBits);
            // The low bits come first in the stream, then the distance code, then the length code.
            // Code 2 with low bits 5 of 6 is (2 << 6 | 5) + 1 = 134.
            const size_t distance = ((size_t{distances.decode(in)} << lowDistanceBits) | low) + 1;
            const unsigned code = lengths.decode(in);
            size_t length = code + minimumLength;
            if (code == 63) length += in.take(8);
            // The last repeat may be longer than the room left, so it is cut to stay inside the
            // buffer.
            length = std::min(length, size - written);
            // Before the start of the output everything reads as zeros.
            for (; length > 0; --length, ++written)
                out[written] = written >= distance ? out[written - distance] : '\0';
        }
        if (in.overrun()) return ZipDecodeFailure("the imploded data ends early");
    }
    return result;
}

}  // namespace platform
