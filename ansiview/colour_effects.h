// What a colour sequence does to the colours, and a memo of what the short
// sequences already seen do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ansiview/byte_words.h"

namespace ansiview {

// In the order it is applied: a reset to 7 on 0 and no bold; the foreground
// (-1 for none), bold added; the background (-1 for none); bold set.
struct ColourEffect {
    bool reset = false, bold = false;
    int8_t foreground = -1, background = -1;
};

// The effects of texts of up to kLongest characters, by their text: drawn art
// repeats a few colour sequences over and over, and an effect found here
// costs a few instructions and no branch on the text, where reading the
// text again is a pass over it whose every test depends on the colours.
class ColourEffects {
public:
    static constexpr size_t kLongest = 16;

    // The effect of the text of `length` (at most kLongest) characters at
    // `text`, from which 16 bytes may be read; `read(view)` makes it when it
    // is not known.
    template <typename Read>
    const ColourEffect& find(const char* text, size_t length, Read read) {
        using namespace byte_words;
        static constexpr auto kBytes = [] {
            std::array<uint64_t, 9> bytes{};
            for (int n = 1; n <= 8; ++n) bytes[n] = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
            return bytes;
        }();
        const uint64_t lo = Load(text) & kBytes[length < 8 ? length : 8];
        const uint64_t hi = Load(text + 8) & kBytes[length > 8 ? length - 8 : 0];
        const uint64_t mixed = (lo ^ (hi * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
        Entry& entry = entries_[mixed >> (64 - kSlotBits)];
        if (entry.lo != lo || entry.hi != hi) {
            entry.lo = lo;
            entry.hi = hi;
            entry.effect = read(std::string_view(text, length));
        }
        return entry.effect;
    }

private:
    static constexpr int kSlotBits = 10;
    // Keyed by the text's bytes with zeros after it: a NUL at a text's end
    // is no part of any pattern, so texts alike but for their trailing NULs
    // have one effect, and the empty slot (all zeros, no effect) is right
    // for every text of NULs.
    struct Entry {
        uint64_t lo = 0, hi = 0;
        ColourEffect effect;
    };
    std::array<Entry, size_t{1} << kSlotBits> entries_{};
};

}  // namespace ansiview
