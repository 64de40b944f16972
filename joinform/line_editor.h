// Editing one answer field in place.
#pragma once

#include <cstdint>
#include <string>

namespace joinform {

// Set to 1 by EditLine when a mouse press ended the editing; the form engine
// tests it and sets it back to 0.
extern thread_local int16_t ClickFlag;

// `firstKey`, when not empty, is a key the caller has already read: the
// editor takes it as the first key of the call, before it looks at the mouse.
void EditLine(std::string& text, int16_t& x, const int16_t& y, const int16_t& size, const int16_t& weight,
              const int16_t& colour, const int16_t& maxLength, std::string& endKey,
              const std::string& firstKey = "");

}  // namespace joinform
