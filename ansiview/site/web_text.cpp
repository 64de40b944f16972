/*
 * Text for pages and JSON first passes through ValidUtf8, which copies whole sequences as
 * utf8Length measures them, so the escaping after it can work byte by byte. Links and file names
 * skip that step and treat each byte on its own, whatever its encoding.
 */
#include "ansiview/site/web_text.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// The length of the UTF-8 sequence at `text[at]`, 0 when none stands there.
size_t utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, least = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size()) return 0;
    // The mask strips the length bits from the lead byte. For E2 82 AC it is 0x0F, leaving 2; the
    // next bytes add six bits each, giving 0x82, then 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Refuses codes written longer than needed (C0 AF would be a second spelling of the slash),
    // surrogates, and anything past the last code point.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8Length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is passed over, so a good character right after a broken sequence
            // survives: E2 82 41 gives two replacements and then A.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string HtmlEscaped(std::string_view text) {
    std::string out;
    // Every byte of a multi-byte character is 0x80 or more, so none can match a case below or
    // count as a control character.
    for (const char c : ValidUtf8(text)) {
        const auto byte = static_cast<uint8_t>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters have no place in a page: a tab and a
                // line end stay, the others are shown as the replacement.
                if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) out += "\xEF\xBF\xBD";
                else out += c;
        }
    }
    return out;
}

std::string UrlEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes go out as they came, valid UTF-8 or not, so decoding gives back the exact name: C3 A9
    // becomes %C3%A9, and a slash %2F.
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : ValidUtf8(text)) {
        const auto byte = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

constexpr size_t kMaxWebName = 100;

bool IsWebFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxWebName || name[0] == '.') return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

// Replacement is per byte, so a two-byte letter becomes two underscores, and different names can
// come out equal: "a b" and "a?b" both give "a_b".
std::string WebFileName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        out += kept ? c : '_';
    }
    if (out.empty()) return "_";
    if (out[0] == '.') out[0] = '_';
    if (out.size() > kMaxWebName) {
        const size_t dot = out.rfind('.');
        // An extension counts only up to 8 bytes with its dot; a longer one is cut like the rest.
        // A 120-byte name ending in .ans keeps its first 96 bytes plus .ans.
        const std::string ext = dot != std::string::npos && out.size() - dot <= 8 ? out.substr(dot) : "";
        out = out.substr(0, kMaxWebName - ext.size()) + ext;
    }
    return out;
}

}  // namespace platform
