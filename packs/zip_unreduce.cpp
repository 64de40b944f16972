// Unreducing, in its two stages: the follower sets turn bits into the
// intermediate bytes, and those bytes, read as a small state machine around
// the marker 144, become literals and copies of earlier output.
#include "packs/zip_unreduce.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "packs/zip_bit_reader.h"

namespace platform {

namespace {

constexpr uint8_t kMarker = 144;

// Bits that index a follower set of `n` (1..32) bytes; a set of one byte
// still takes one bit.
unsigned indexWidth(unsigned n) {
    unsigned width = 1;
    while ((1u << width) < n) ++width;
    return width;
}

struct FollowerSets {
    std::array<std::array<uint8_t, 32>, 256> bytes{};
    std::array<uint8_t, 256> count{};
    std::array<uint8_t, 256> width{};
};

}  // namespace

ZipDecoded Unreduce(std::string_view compressed, size_t size, int factor) {
    if (factor < 1 || factor > 4) return ZipDecodeFailure("the reduction factor is unknown");
    ZipDecoded result;
    result.bytes.resize(size);
    if (size == 0) return result;
    ZipBitReader in(compressed);

    FollowerSets sets;
    for (int j = 255; j >= 0; --j) {
        const unsigned n = in.take(6);
        if (n > 32) return ZipDecodeFailure("the reduced data's follower sets are damaged");
        sets.count[j] = static_cast<uint8_t>(n);
        sets.width[j] = static_cast<uint8_t>(n ? indexWidth(n) : 0);
        for (unsigned i = 0; i < n; ++i) sets.bytes[j][i] = static_cast<uint8_t>(in.take(8));
    }

    const unsigned lengthBits = 8 - static_cast<unsigned>(factor);
    const unsigned longLength = (1u << lengthBits) - 1;  // a length byte follows
    char* out = result.bytes.data();
    size_t written = 0;
    uint8_t lastByte = 0;
    enum class State { Plain, AfterMarker, LengthByte, DistanceByte } state = State::Plain;
    unsigned v = 0, length = 0;
    while (written < size) {
        // The next intermediate byte, through the follower set of the last one.
        uint8_t c;
        const unsigned n = sets.count[lastByte];
        if (n == 0 || in.take(1)) {
            c = static_cast<uint8_t>(in.take(8));
        } else {
            const unsigned i = in.take(sets.width[lastByte]);
            if (i >= n) return ZipDecodeFailure("the reduced data indexes past a follower set");
            c = sets.bytes[lastByte][i];
        }
        if (in.overrun()) return ZipDecodeFailure("the reduced data ends early");
        lastByte = c;

        switch (state) {
            case State::Plain:
                if (c == kMarker) state = State::AfterMarker;
                else out[written++] = static_cast<char>(c);
                break;
            case State::AfterMarker:
                if (c == 0) {
                    out[written++] = static_cast<char>(kMarker);
                    state = State::Plain;
                } else {
                    v = c;
                    length = v & longLength;
                    state = length == longLength ? State::LengthByte : State::DistanceByte;
                }
                break;
            case State::LengthByte:
                length += c;
                state = State::DistanceByte;
                break;
            case State::DistanceByte: {
                // Before the start of the output everything reads as zeros.
                const size_t distance = (v >> lengthBits) * 256 + c + 1;
                size_t count = std::min<size_t>(length + 3, size - written);
                for (; count > 0; --count, ++written)
                    out[written] = written >= distance ? out[written - distance] : '\0';
                state = State::Plain;
                break;
            }
        }
    }
    return result;
}

}  // namespace platform
