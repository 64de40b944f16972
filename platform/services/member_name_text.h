// Member names of archives as UTF-8 text. Archives made on DOS name their
// members in code page 437; the names kept in an art pack are UTF-8, so that
// a title or a message shows them as they were meant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Code page 437 as UTF-8. Bytes below 0x80 stay as they are, control bytes
// too, so that a caller checking for them still finds them.
std::string Cp437ToUtf8(std::string_view bytes);

// One character as UTF-8; one that Unicode does not have as U+FFFD.
void AppendUtf8(std::string& out, uint32_t character);

bool IsValidUtf8(std::string_view bytes);

// Valid UTF-8 as it is, anything else read as code page 437.
std::string NameAsUtf8(std::string_view bytes);

}  // namespace platform
