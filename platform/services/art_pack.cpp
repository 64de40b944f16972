// An opened art pack's members, and the escaping of outside bytes for
// messages: what every build has, the web page's too.
#include "platform/services/art_pack.h"

#include <cstdio>

#include "platform/services/ascii_case.h"

namespace platform {

std::string PrintableBytes(const std::string& raw) {
    std::string out;
    for (const unsigned char c : raw) {
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const ArtPack::Member* ArtPack::find(const std::string& name) const {
    for (const Member& m : members_)
        if (m.name == name) return &m;
    for (const Member& m : members_)
        if (SameIgnoringAsciiCase(m.name, name)) return &m;
    return nullptr;
}

}  // namespace platform
