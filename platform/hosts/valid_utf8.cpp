#include "platform/hosts/valid_utf8.h"

#include "platform/services/member_name_text.h"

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

}  // namespace platform
