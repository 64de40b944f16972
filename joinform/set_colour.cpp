#include "joinform/joinform.h"
#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

// The components come blue first and red last; a component outside 0..63
// leaves the entry alone.
void SetColour(const int16_t& attribute, const int16_t& blue, const int16_t& green, const int16_t& red) {
    const auto inRange = [](int16_t component) { return component >= 0 && component <= 63; };
    if (!inRange(blue) || !inRange(green) || !inRange(red)) return;
    platform::SetPaletteEntry(attribute, red, green, blue);
}

}  // namespace joinform
