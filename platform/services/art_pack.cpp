// An opened art pack's members, and the escaping of outside bytes for
// messages: what every build has, the web page's too.
#include "platform/services/art_pack.h"

#include <cstdio>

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

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

const ArtPack::Member* ArtPack::find(const std::string& name) const {
    for (const Member& m : members_)
        if (m.name == name) return &m;
    for (const Member& m : members_)
        if (sameIgnoringCase(m.name, name)) return &m;
    return nullptr;
}

}  // namespace platform
