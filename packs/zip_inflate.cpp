/*
 * Decodes a raw Deflate stream into a string whose final size is known beforehand. Inflater::run()
 * takes one block after another until the one flagged last; stored blocks are copied, while the
 * other two kinds first build a literal and a distance code and then share codes() to expand them.
 * The output doubles as the window that repeats copy from, so a block can refer back into earlier
 * ones. Block methods return null on success or the reason for failure, which run() turns into the
 * error.
 */
#include "packs/zip_inflate.h"

#include <array>
#include <cstdint>

#include "packs/zip_bit_reader.h"

namespace platform {

namespace {

constexpr unsigned kMaxBits = 15;
constexpr size_t kLiteralCodes = 288, kDistanceCodes = 30;

// Symbol 257 + l means kLengthBase[l] plus the number in its extra bits: 266 is l = 9, so 13 or 14
// bytes. Distances work alike: code 4 is 5 or 6 back.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes each length has, and the
// symbols in code order.
struct Code {
    std::array<uint16_t, kMaxBits + 1> count{};
    std::array<uint16_t, kLiteralCodes> symbol{};

    // False when the lengths ask for more codes than there are.
    bool build(const uint8_t* lengths, size_t n) {
        // The codes are rebuilt for later blocks, so old counts must go. Old symbols may stay:
        // decode() reaches no further than the counts allow.
        count.fill(0);
        for (size_t s = 0; s < n; ++s) ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            // Patterns still free at this length: three codes of one bit give 2 - 3 = -1, too
            // many. Some left over at the end is accepted, and decode() answers -1 for those.
            left = left * 2 - count[len];
            if (left < 0) return false;
        }
        std::array<uint16_t, kMaxBits + 2> offset{};
        for (unsigned len = 1; len <= kMaxBits; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + count[len]);
        for (size_t s = 0; s < n; ++s)
            if (lengths[s]) symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
        return true;
    }

    // The next symbol, its code's bits read from the first down; -1 for a
    // code the lengths do not have.
    int decode(ZipBitReader& in) const {
        // `first` is the first code of the current length and `index` its place in `symbol`.
        // Lengths 2, 1, 2 give the symbols 1, 0, 2; bits 1, 1 fail at one bit, then make code 3
        // with first 2 and index 1, so symbol[2], which is 2.
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>(in.take(1));
            const int n = count[len];
            if (code - first < n) return symbol[static_cast<size_t>(index + code - first)];
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        return -1;
    }
};

class Inflater {
public:
    Inflater(std::string_view compressed, size_t size) : in_(compressed), size_(size) { out_.reserve(size); }

    ZipDecoded run() {
        bool last = false;
        while (!last) {
            last = in_.take(1) == 1;
            const uint32_t type = in_.take(2);
            const char* why = type == 0 ? stored() : type == 1 ? fixed() : type == 2 ? dynamic() : "a block of no type";
            // stored() returns null even when it stopped at the end of the data, so the overrun is
            // reported here.
            if (!why && in_.overrun()) why = "it ends early";
            if (why) return ZipDecodeFailure(std::string("its deflated data is damaged: ") + why);
        }
        if (out_.size() != size_) return ZipDecodeFailure("its deflated data makes fewer bytes than its size");
        return {std::move(out_), {}};
    }

private:
    const char* stored() {
        in_.align();
        const uint32_t length = in_.take(16), check = in_.take(16);
        // The second number is the first with its bits inverted: length 5 goes with 0xFFFA.
        if ((length ^ 0xFFFF) != check) return "a stored block's length is damaged";
        // Each append is checked against the size first, so this subtraction cannot wrap.
        if (length > size_ - out_.size()) return "it makes more bytes than its size";
        for (uint32_t i = 0; i < length && !in_.overrun(); ++i) out_.push_back(static_cast<char>(in_.take(8)));
        return nullptr;
    }

    const char* fixed() {
        uint8_t lengths[kLiteralCodes];
        // All 288 lengths are needed for the right codes, though codes() refuses symbols 286 and
        // 287.
        for (size_t s = 0; s < kLiteralCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        literals_.build(lengths, kLiteralCodes);
        for (size_t s = 0; s < kDistanceCodes; ++s) lengths[s] = 5;
        distances_.build(lengths, kDistanceCodes);
        return codes();
    }

    const char* dynamic() {
        const size_t literalCount = in_.take(5) + 257, distanceCount = in_.take(5) + 1, lengthCount = in_.take(4) + 4;
        // This also keeps the lengths inside the array below, as the raw fields could ask for 288
        // + 32.
        if (literalCount > 286 || distanceCount > kDistanceCodes) return "too many codes";
        uint8_t lengths[kLiteralCodes + kDistanceCodes] = {};
        // Lengths not sent stay zero. Once lengthCode is built it holds its own tables, so the
        // array is filled again from the start.
        for (size_t i = 0; i < lengthCount; ++i) lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in_.take(3));
        Code lengthCode;
        if (!lengthCode.build(lengths, 19)) return "its code lengths' code is over-full";
        const size_t total = literalCount + distanceCount;
        // Literal and distance lengths form one sequence, and a repeat may cross from the first
        // into the second.
        for (size_t i = 0; i < total;) {
            const int symbol = lengthCode.decode(in_);
            if (symbol < 0 || in_.overrun()) return "a code length cannot be read";
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t value = 0;
            size_t repeat = 0;
            // 16 repeats the previous length 3 to 6 times; 17 and 18 write 3 to 10 and 11 to 138
            // zeros.
            if (symbol == 16) {
                if (i == 0) return "a repeat with nothing before it";
                value = lengths[i - 1];
                repeat = 3 + in_.take(2);
            } else {
                repeat = symbol == 17 ? 3 + in_.take(3) : 11 + in_.take(7);
            }
            if (repeat > total - i) return "its code lengths run past their count";
            while (repeat--) lengths[i++] = value;
        }
        // Without a code for 256, codes() could end only in an error.
        if (lengths[256] == 0) return "its block has no end code";
        if (!literals_.build(lengths, literalCount) || !distances_.build(lengths + literalCount, distanceCount))
            return "a code is over-full";
        return codes();
    }

    const char* codes() {
        for (;;) {
            const int symbol = literals_.decode(in_);
            if (symbol < 0 || in_.overrun()) return "a code cannot be read";
            if (symbol < 256) {
                if (out_.size() == size_) return "it makes more bytes than its size";
                out_.push_back(static_cast<char>(symbol));
                continue;
            }
            if (symbol == 256) return nullptr;
            const size_t l = static_cast<size_t>(symbol - 257);
            if (l >= 29) return "a length code that does not exist";
            const size_t length = kLengthBase[l] + in_.take(kLengthExtra[l]);
            const int d = distances_.decode(in_);
            if (d < 0 || d >= static_cast<int>(kDistanceCodes) || in_.overrun()) return "a distance cannot be read";
            const size_t distance = kDistanceBase[d] + in_.take(kDistanceExtra[d]);
            if (distance > out_.size()) return "it refers to bytes before its start";
            if (length > size_ - out_.size()) return "it makes more bytes than its size";
            const size_t from = out_.size() - distance;
            // Byte by byte, because the source may overlap what is being written: distance 1 and
            // length 5 after "a" adds five more.
            for (size_t k = 0; k < length; ++k) out_.push_back(out_[from + k]);
        }
    }

    ZipBitReader in_;
    size_t size_;
    std::string out_;
    Code literals_, distances_;
};

}  // namespace

ZipDecoded Inflate(std::string_view compressed, size_t size) { return Inflater(compressed, size).run(); }

}  // namespace platform
