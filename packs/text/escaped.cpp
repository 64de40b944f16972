/*
 * Builds the escaped form in one pass, testing for the backslash before the printable range that
 * contains it, since the range test would let it through undoubled.
 */
#include "packs/text/escaped.h"

namespace platform {

std::string Escaped(std::string_view bytes, bool keepHighBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if ((c >= 32 && c <= 126) || (keepHighBytes && c >= 0x80)) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
