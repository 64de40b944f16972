#include "packs/arj_decode.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>

namespace platform {

namespace {

// The stream's bits, most significant first. Past the end of the data it
// reads zero bits and remembers how many, so that a decoder that has used
// more bits than there were can tell.
class BitReader {
public:
    explicit BitReader(CompressedInput& in) : in_(in), chunk_(new uint8_t[kChunk]) { refill(); }

    // The next `n` bits (1..32) without using them.
    uint32_t peek(int n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }
    void skip(int n) {
        bits_ <<= n;
        count_ -= n;
        if (count_ < 32) refill();
    }
    uint32_t get(int n) {
        if (n == 0) return 0;
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // Whether more bits were used than the data holds.
    bool overran() const { return padded_ * 8 > static_cast<uint64_t>(count_); }

private:
    static constexpr size_t kChunk = 64 * 1024;

    void refill() {
        while (count_ <= 56) {
            bits_ |= static_cast<uint64_t>(nextByte()) << (56 - count_);
            count_ += 8;
        }
    }
    uint8_t nextByte() {
        if (pos_ == end_) {
            end_ = ended_ ? 0 : in_.read(chunk_.get(), kChunk);
            pos_ = 0;
            if (end_ == 0) {
                ended_ = true;
                ++padded_;
                return 0;
            }
        }
        return chunk_[pos_++];
    }

    CompressedInput& in_;
    std::unique_ptr<uint8_t[]> chunk_;
    size_t pos_ = 0, end_ = 0;
    bool ended_ = false;
    uint64_t padded_ = 0;  // zero bytes read past the end
    uint64_t bits_ = 0;    // the next bits, left aligned
    int count_ = 0;        // how many of them are loaded
};

constexpr int kMaxCodeLength = 16;

// A canonical Huffman code (shorter codes first, and within one length the
// smaller symbol first), as ARJ sends its tables.
class HuffmanTable {
public:
    static constexpr int kMaxSymbols = 512;

    // False when the lengths (0: unused, at most 16) do not fill the code
    // space exactly; all zero is an empty code, which decodes nothing.
    bool build(const uint8_t* lengths, int symbols) {
        single_ = -1;
        uint16_t count[kMaxCodeLength + 1] = {};
        for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
        count[0] = 0;
        uint32_t space = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) space += static_cast<uint32_t>(count[len]) << (kMaxCodeLength - len);
        if (space != 0 && space != (1u << kMaxCodeLength)) return false;

        uint32_t next[kMaxCodeLength + 2] = {};
        uint16_t offset = 0;
        uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code = (code + (len > 1 ? count[len - 1] : 0)) << (len > 1 ? 1 : 0);
            first_[len] = code;
            count_[len] = count[len];
            offset_[len] = offset;
            next[len] = code;
            offset = static_cast<uint16_t>(offset + count[len]);
        }
        uint16_t at[kMaxCodeLength + 1];
        for (int len = 1; len <= kMaxCodeLength; ++len) at[len] = offset_[len];
        std::fill(std::begin(fast_), std::end(fast_), uint16_t{0});
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            sorted_[at[len]++] = static_cast<uint16_t>(s);
            const uint32_t c = next[len]++;
            if (len <= kFastBits) {
                const uint32_t from = c << (kFastBits - len), n = 1u << (kFastBits - len);
                for (uint32_t i = 0; i < n; ++i) fast_[from + i] = static_cast<uint16_t>(len << 10 | s);
            }
        }
        return true;
    }
    // A code of one symbol, sent with no bits at all.
    void single(int symbol) { single_ = symbol; }

    // The next symbol, or -1 for a code no symbol has.
    int decode(BitReader& bits) const {
        if (single_ >= 0) return single_;
        const uint16_t e = fast_[bits.peek(kFastBits)];
        if (e) {
            bits.skip(e >> 10);
            return e & 0x3FF;
        }
        const uint32_t code = bits.peek(kMaxCodeLength);
        for (int len = kFastBits + 1; len <= kMaxCodeLength; ++len) {
            const int32_t d = static_cast<int32_t>(code >> (kMaxCodeLength - len)) - static_cast<int32_t>(first_[len]);
            if (d >= 0 && d < count_[len]) {
                bits.skip(len);
                return sorted_[offset_[len] + d];
            }
        }
        return -1;
    }

private:
    static constexpr int kFastBits = 12;
    int single_ = -1;
    uint16_t fast_[1 << kFastBits] = {};  // length << 10 | symbol; 0 for longer codes
    uint32_t first_[kMaxCodeLength + 1] = {};
    uint16_t count_[kMaxCodeLength + 1] = {};
    uint16_t offset_[kMaxCodeLength + 1] = {};
    uint16_t sorted_[kMaxSymbols] = {};
};

// The alphabets of methods 1 to 3: literals and match lengths (C), the
// lengths of C's code (T), and the bit counts of match distances (P).
constexpr int kThreshold = 3;  // the shortest match
constexpr int kCSymbols = 256 + 256 - kThreshold + 1 + 1;  // 510: the bytes and lengths 3..256
constexpr int kCBits = 9;
constexpr int kTSymbols = 19;
constexpr int kTBits = 5;
constexpr int kPSymbols = 17;
constexpr int kPBits = 5;

// A table of a count of 0: one symbol, in `bitsForSymbol` bits, that every
// code stands for.
bool readSingle(BitReader& bits, HuffmanTable& table, int symbols, int bitsForSymbol) {
    const int only = static_cast<int>(bits.get(bitsForSymbol));
    if (only >= symbols) return false;
    table.single(only);
    return true;
}

// The code of T or P: `bitsForCount` bits say how many lengths follow, each
// in three bits or, from 7 on, 7 and a one bit for each more ending in a
// zero. After the third of T's lengths two bits say how many zeros follow.
bool readShortTable(BitReader& bits, HuffmanTable& table, int symbols, int bitsForCount, int zerosAfter) {
    const int n = static_cast<int>(bits.get(bitsForCount));
    if (n == 0) return readSingle(bits, table, symbols, bitsForCount);
    if (n > symbols) return false;
    uint8_t lengths[32] = {};
    int i = 0;
    while (i < n) {
        int len = static_cast<int>(bits.get(3));
        if (len == 7)
            while (bits.get(1))
                if (++len > kMaxCodeLength) return false;
        lengths[i++] = static_cast<uint8_t>(len);
        if (i == zerosAfter) i += static_cast<int>(bits.get(2));
    }
    if (i > symbols) return false;
    return table.build(lengths, symbols);
}

// C's code: its lengths sent in T's code, with runs of zeros.
bool readLiteralTable(BitReader& bits, const HuffmanTable& t, HuffmanTable& table) {
    const int n = static_cast<int>(bits.get(kCBits));
    if (n == 0) return readSingle(bits, table, kCSymbols, kCBits);
    if (n > kCSymbols) return false;
    uint8_t lengths[kCSymbols] = {};
    int i = 0;
    while (i < n) {
        const int c = t.decode(bits);
        if (c < 0) return false;
        if (c <= 2) {
            const int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(bits.get(4)) + 3 : static_cast<int>(bits.get(kCBits)) + 20;
            if (zeros > n - i) return false;
            i += zeros;
        } else {
            lengths[i++] = static_cast<uint8_t>(c - 2);
        }
    }
    return table.build(lengths, kCSymbols);
}

// Copies a match of `length` bytes from `distance` + 1 bytes back, cut at
// the end of the output. False when it reaches back before the start.
bool copyMatch(uint8_t* out, size_t& pos, size_t size, size_t distance, size_t length) {
    if (distance >= pos) return false;
    const size_t end = pos + length < size ? pos + length : size;
    const uint8_t* from = out + pos - distance - 1;
    while (pos < end) out[pos++] = *from++;
    return true;
}

const char* decodeHuffman(BitReader& bits, uint8_t* out, size_t size) {
    // Three tables of a few kilobytes each: on the heap, not the stack.
    auto tables = std::make_unique<HuffmanTable[]>(3);
    HuffmanTable& t = tables[0];
    HuffmanTable& c = tables[1];
    HuffmanTable& p = tables[2];
    uint32_t blockLeft = 0;
    size_t pos = 0;
    while (pos < size) {
        if (blockLeft == 0) {
            if (bits.overran()) return "its compressed data ends early";
            blockLeft = bits.get(16);
            if (blockLeft == 0) blockLeft = 1u << 16;
            if (!readShortTable(bits, t, kTSymbols, kTBits, 3) || !readLiteralTable(bits, t, c) ||
                !readShortTable(bits, p, kPSymbols, kPBits, -1))
                return "its compressed data holds a bad code table";
        }
        --blockLeft;
        const int symbol = c.decode(bits);
        if (symbol < 0) return "its compressed data holds an unknown code";
        if (symbol < 256) {
            out[pos++] = static_cast<uint8_t>(symbol);
            continue;
        }
        const int distanceBits = p.decode(bits);
        if (distanceBits < 0) return "its compressed data holds an unknown code";
        const size_t distance = distanceBits == 0 ? 0 : (size_t{1} << (distanceBits - 1)) + bits.get(distanceBits - 1);
        if (!copyMatch(out, pos, size, distance, static_cast<size_t>(symbol - 256 + kThreshold)))
            return "its compressed data reaches back before the start";
    }
    return bits.overran() ? "its compressed data ends early" : nullptr;
}

// How many of the next `most` bits are one, and uses them with the zero that
// ends them (no zero after `most` ones).
int leadingOnes(BitReader& bits, int most) {
    const uint32_t next = bits.peek(most) << (32 - most);
    const int ones = std::countl_one(next) < most ? std::countl_one(next) : most;
    bits.skip(ones < most ? ones + 1 : most);
    return ones;
}

const char* decodeFastest(BitReader& bits, uint8_t* out, size_t size) {
    size_t pos = 0;
    while (pos < size) {
        if (bits.overran()) return "its compressed data ends early";
        // 0 and a byte; or n ones (up to 7), n bits: the length class n.
        const int lengthClass = leadingOnes(bits, 7);
        if (lengthClass == 0) {
            out[pos++] = static_cast<uint8_t>(bits.get(8));
            continue;
        }
        const size_t length = (size_t{1} << lengthClass) - 1 + bits.get(lengthClass) + kThreshold - 1;
        // m ones (up to 4), then 9 + m bits: distances from 512 * (2^m - 1).
        const int distanceClass = leadingOnes(bits, 4);
        const size_t distance = (size_t{512} << distanceClass) - 512 + bits.get(9 + distanceClass);
        if (!copyMatch(out, pos, size, distance, length)) return "its compressed data reaches back before the start";
    }
    return bits.overran() ? "its compressed data ends early" : nullptr;
}

}  // namespace

size_t MemoryInput::read(uint8_t* out, size_t n) {
    if (n > left_) n = left_;
    std::copy_n(at_, n, out);
    at_ += n;
    left_ -= n;
    return n;
}

bool DecodeArj(int method, CompressedInput& in, size_t size, std::string& out, std::string& why) {
    if (method < 1 || method > 4) {
        why = "its compression method (" + std::to_string(method) + ") is unknown";
        return false;
    }
    out.assign(size, '\0');
    if (size == 0) return true;
    BitReader bits(in);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out.data());
    const char* failure = method == 4 ? decodeFastest(bits, bytes, size) : decodeHuffman(bits, bytes, size);
    if (failure) {
        why = failure;
        out.clear();
        return false;
    }
    return true;
}

}  // namespace platform
