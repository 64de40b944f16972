// Code page 437's upper half, and the check that keeps names valid UTF-8.
#include "packs/text/member_name_text.h"

#include <cstdint>

namespace platform {

namespace {

// The characters of the bytes 0x80..0xFF.
constexpr uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The glyphs of the bytes 0x00..0x1F.
constexpr uint16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};
// Kept apart because 0x7F falls between the two tables, one ending at 0x1F and the other starting
// at 0x80.
constexpr uint16_t kDeleteGlyph = 0x2302;  // 0x7F

// A character of the Basic Multilingual Plane, all code page 437 has.
void appendUtf8(std::string& out, uint32_t c) {
    // The number of bytes follows from the value: 0xE9 becomes C3 A9, and 0x2302 becomes E2 8C 82.
    // There is no four-byte branch, so a value above 0xFFFF would come out wrong.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Bytes below 0x80 pass unchanged, control bytes included, where Cp437GlyphsToUtf8 draws them as
// glyphs.
std::string Cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        // Where plain char is signed, an upper byte would be negative and index before the table.
        const auto c = static_cast<uint8_t>(b);
        appendUtf8(out, c < 0x80 ? c : kUpperHalf[c - 0x80]);
    }
    return out;
}

// Never gives a control character: byte 0 becomes a space, and 0x20 to 0x7E stand for themselves.
char32_t Cp437Glyph(uint8_t byte) {
    if (byte < 0x20) return kControlGlyphs[byte];
    if (byte == 0x7F) return kDeleteGlyph;
    return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

std::string Cp437GlyphsToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) appendUtf8(out, Cp437Glyph(static_cast<uint8_t>(b)));
    return out;
}

// Gives one byte for each character, and one '?' for each ill-formed run or character the code
// page lacks.
std::string Utf8ToCp437Glyphs(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t bad = 0;
        const size_t length = WellFormedUtf8At(text, at, bad);
        if (length == 0) {
            out += '?';
            // At least 1, so the loop moves on even over a stray byte.
            at += bad;
            continue;
        }
        // Strips the lead byte's length bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. E2 8C 82 starts as 2, grows to 0x8C, then to 0x2302, which the search below finds at
        // byte 0x7F.
        char32_t c = static_cast<unsigned char>(text[at]) & (length == 1 ? 0x7F : 0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        at += length;
        char byte = '?';
        // A space is settled here, so the search can start at 1 and never write a NUL. A control
        // character matches no glyph and stays '?'.
        if (c >= 0x20 && c < 0x7F) byte = static_cast<char>(c);
        else
            for (int b = 1; b < 256; ++b)
                if (b != '?' && Cp437Glyph(static_cast<uint8_t>(b)) == c) {
                    byte = static_cast<char>(b);
                    break;
                }
        out += byte;
    }
    return out;
}

// Returns the length of the sequence at `at`, or 0 with `bad` set to the bytes to skip. Callers
// keep `at` below the size, as the end would read as a one-byte character.
size_t WellFormedUtf8At(std::string_view text, size_t at, size_t& bad) {
    const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0; };
    const unsigned char lead = byte(0);
    bad = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        const bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits || at + i >= text.size()) {
            // Counts only the bytes before the one that failed, which may itself start a
            // character: in E2 8C 41, two are skipped and the 'A' is kept.
            bad = i;
            return 0;
        }
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t bad = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = WellFormedUtf8At(bytes, at, bad);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// Decided for the whole name: one ill-formed sequence has every byte read as code page 437, so
// CAF\x82 ends in U+00E9.
std::string NameAsUtf8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp437ToUtf8(bytes);
}

}  // namespace platform
