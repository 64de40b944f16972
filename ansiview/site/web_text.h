// Text as it stands in a web page, a link, a JSON document or a file name
// of the web: names and records are outside input, so every one of them
// goes through here before it lands in what a browser or a script reads.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `&`, `<`, `>`, `"` and `'` as character references, for text and for
// attribute values alike. Bytes that are not UTF-8 become U+FFFD first.
std::string HtmlEscaped(std::string_view text);

// A path segment or a query value percent-encoded: only the unreserved
// characters of RFC 3986 (letters, digits, `-._~`) stand as they are.
std::string UrlEncoded(std::string_view text);

// A JSON string with its quotes; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// `text` with each byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Whether `name` may stand as it is as a file name of the web: letters,
// digits, `-`, `_` and `.`, not starting with a dot, at most 100 bytes.
bool IsWebFileName(std::string_view name);

// `name` made into such a name: every other character `_`, a leading dot
// `_`, cut to 100 bytes keeping its extension; "_" for an empty one.
std::string WebFileName(std::string_view name);

}  // namespace platform
