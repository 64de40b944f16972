// Eight bytes at a time: a word of art bytes loaded at once, and masks with
// bit 7 of byte i set where byte i has a property, so that the first such
// byte is found with one count of trailing zeros instead of a branch per
// byte (a loop whose length changes with every sequence mispredicts its exit
// every time).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ansiview::byte_words {

static_assert(std::endian::native == std::endian::little, "byte i of a word is bits 8i..8i+7");

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline uint64_t Load(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Bit 7 of every byte that is not 0 (exact for every byte).
constexpr uint64_t NonZero(uint64_t word) { return (((word & kLow7) + kLow7) | word) & kHigh; }
// Bit 7 of every byte outside 0x30..0x3F: a sequence's parameter bytes
// (digits, ";", "=", "?") are inside.
constexpr uint64_t NotParameter(uint64_t word) { return NonZero((word ^ (kOnes * 0x30)) & (kOnes * 0xF0)); }
// Bit 7 of every byte below 32, the control codes.
constexpr uint64_t Control(uint64_t word) { return ~NonZero(word & (kOnes * 0xE0)) & kHigh; }
// The index of the first byte marked in `mask` (8 when none is).
constexpr unsigned FirstMarked(uint64_t mask) { return mask ? static_cast<unsigned>(std::countr_zero(mask)) / 8 : 8; }

// Where the printed characters of `text` from `from` end: the index of its
// first control code from there, or its size.
inline size_t PrintedRunLength(std::string_view text, size_t from) {
    size_t end = from;
    for (unsigned printed = 8; printed == 8 && end + 8 <= text.size(); end += printed)
        printed = FirstMarked(Control(Load(text.data() + end)));
    while (end < text.size() && static_cast<uint8_t>(text[end]) > 31) ++end;
    return end;
}

// The index of the first control code among the 16 bytes at `bytes` (16
// when there is none), with no branch on the bytes.
inline unsigned FirstControl16(const char* bytes) {
    const unsigned low = FirstMarked(Control(Load(bytes))), high = FirstMarked(Control(Load(bytes + 8)));
    return low < 8 ? low : 8 + high;
}

// PrintedRunLength(text, from) for a text from whose start `readable` bytes
// (at least text.size()) may be read: a run found 16 bytes at a time, so
// that a run of up to 16 takes one step whatever its length.
inline size_t PrintedRunLength(std::string_view text, size_t from, size_t readable) {
    size_t end = from;
    while (end + 16 <= readable) {
        const unsigned printed = FirstControl16(text.data() + end);
        end += printed;
        if (printed < 16 || end >= text.size()) return end < text.size() ? end : text.size();
    }
    return PrintedRunLength(text, end);
}

// PrintedRunLength(text, 1, readable) for a text whose first character is
// printed: a run of up to 16 (nearly every one) found in one block, with
// no branch on its bytes.
inline size_t PrintedRunFromPrinted(std::string_view text, size_t readable) {
#ifdef __SSE2__
    if (readable >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
        const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(control)) | 0x10000u;
        const size_t printed = static_cast<size_t>(std::countr_zero(marks));
        if ((printed < 16) | (text.size() <= 16)) return printed < text.size() ? printed : text.size();
    }
#endif
    return PrintedRunLength(text, 1, readable);
}

// The index of the first byte outside 0x30..0x3F (a sequence's parameter
// bytes) among the 16 at `bytes`, 16 when there is none: one step for the
// parameters of nearly every sequence, whatever their number.
inline unsigned FirstNotParameter16(const char* bytes) {
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i parameter = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))), _mm_set1_epi8(0x30));
    return static_cast<unsigned>(std::countr_zero(~static_cast<unsigned>(_mm_movemask_epi8(parameter)) | 0x10000u));
#else
    const unsigned low = FirstMarked(NotParameter(Load(bytes))), high = FirstMarked(NotParameter(Load(bytes + 8)));
    return low < 8 ? low : 8 + high;
#endif
}

}  // namespace ansiview::byte_words
