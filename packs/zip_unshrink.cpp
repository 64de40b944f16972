// Unshrinking. Codes 0..255 are the bytes themselves, 256 introduces a
// control code, 257..8191 are strings: a prefix code and one more byte.
// Reading a code makes the previous code's string plus the first byte of
// this one's the newest string, in the lowest code not in use.
#include "packs/zip_unshrink.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "packs/zip_bit_reader.h"

namespace platform {

namespace {

constexpr unsigned kFirstWidth = 9, kLastWidth = 13;
constexpr int kControl = 256, kFirstString = 257, kCodes = 1 << kLastWidth;
constexpr int kNone = -1;

struct CodeTable {
    std::array<int16_t, kCodes> prefix{};  // kNone: the code is free (or a byte)
    std::array<uint8_t, kCodes> last{};
    int nextFree = kFirstString;  // kCodes when none is free
    int lastAdded = kControl;     // the code of the newest string

    CodeTable() { prefix.fill(kNone); }

    bool inUse(int code) const { return code < kControl || (code >= kFirstString && prefix[code] != kNone); }

    void add(int prefixCode, uint8_t byte) {
        if (nextFree >= kCodes) return;
        prefix[nextFree] = static_cast<int16_t>(prefixCode);
        last[nextFree] = byte;
        lastAdded = nextFree;
        do ++nextFree;
        while (nextFree < kCodes && prefix[nextFree] != kNone);
    }

    // Frees every string that is no other string's prefix, as Info-ZIP's
    // unzip does it (and PKZIP's streams need): only the codes up to the
    // newest string count, both as prefixes and as leaves to free. Codes
    // above it, left from before an earlier clearing, stay as they are.
    void clearLeaves() {
        std::array<bool, kCodes> isPrefix{};
        for (int code = kFirstString; code <= lastAdded; ++code)
            if (prefix[code] != kNone) isPrefix[prefix[code]] = true;
        for (int code = kFirstString; code <= lastAdded; ++code)
            if (!isPrefix[code]) prefix[code] = kNone;
        nextFree = kFirstString;
        while (nextFree < kCodes && prefix[nextFree] != kNone) ++nextFree;
    }

    // Writes the string of `code` (in use) into `string`, returning its
    // length; 0 when its chain of prefixes is broken or runs in a circle.
    size_t spell(int code, std::array<uint8_t, kCodes>& string) const {
        size_t at = string.size();
        while (code >= kFirstString) {
            if (at == 0 || prefix[code] == kNone) return 0;
            string[--at] = last[code];
            code = prefix[code];
        }
        if (code == kControl || at == 0) return 0;
        string[--at] = static_cast<uint8_t>(code);
        const size_t length = string.size() - at;
        std::copy(string.begin() + static_cast<std::ptrdiff_t>(at), string.end(), string.begin());
        return length;
    }
};

}  // namespace

ZipDecoded Unshrink(std::string_view compressed, size_t size) {
    ZipDecoded result;
    result.bytes.resize(size);
    if (size == 0) return result;
    char* out = result.bytes.data();
    size_t written = 0;
    ZipBitReader in(compressed);
    auto table = std::make_unique<CodeTable>();
    auto string = std::make_unique<std::array<uint8_t, kCodes>>();
    unsigned width = kFirstWidth;
    int previous = kNone;
    while (written < size) {
        const int code = static_cast<int>(in.take(width));
        if (in.overrun()) return ZipDecodeFailure("the shrunk data ends early");
        if (code == kControl) {
            // Other control codes mean nothing; unzip passes over them too.
            const uint32_t control = in.take(width);
            if (control == 1) {
                if (width == kLastWidth) return ZipDecodeFailure("the shrunk data widens its codes past 13 bits");
                ++width;
            } else if (control == 2) {
                table->clearLeaves();
            }
            continue;
        }
        size_t length;
        if (table->inUse(code)) {
            length = table->spell(code, *string);
            if (length == 0) return ZipDecodeFailure("the shrunk data refers to a string it never made");
            if (previous != kNone) table->add(previous, (*string)[0]);
        } else {
            // The string this very code is about to become: the previous
            // one and its own first byte. (unzip reads any free code so,
            // not only the next one to be made.)
            if (previous == kNone)
                return ZipDecodeFailure("the shrunk data refers to a string it never made");
            length = table->spell(previous, *string);
            if (length == 0 || length + 1 > string->size())
                return ZipDecodeFailure("the shrunk data refers to a string it never made");
            (*string)[length++] = (*string)[0];
            table->add(previous, (*string)[0]);
        }
        const size_t take = std::min(length, size - written);
        std::copy(string->begin(), string->begin() + static_cast<std::ptrdiff_t>(take), out + written);
        written += take;
        previous = code;
    }
    return result;
}

}  // namespace platform
