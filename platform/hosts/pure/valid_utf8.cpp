#include "platform/hosts/pure/valid_utf8.h"

#include "packs/text/member_name_text.h"

namespace platform {

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t bad = 0;
        if (const size_t length = WellFormedUtf8At(text, at, bad)) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += "\xEF\xBF\xBD";
            at += bad;
        }
    }
    return out;
}

uint32_t NextCodePoint(const char*& text) {
    const auto lead = static_cast<unsigned char>(*text++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t code = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        const auto next = static_cast<unsigned char>(*text);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (next & 0x3F);
        ++text;
    }
    return code;
}

}  // namespace platform
