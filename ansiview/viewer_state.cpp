#include "ansiview/viewer_state.h"

#include <new>

#include "platform/services/text_screen.h"

namespace ansiview {

void ResetViewerState() {
    // Made at the thread's first program and taken apart when it ends.
    struct Made {
        bool made = false;
        ~Made() {
            if (made) ViewerState().~ViewerStateRecord();
        }
    };
    thread_local Made record;
    if (record.made) {
        ViewerState() = ViewerStateRecord{};
    } else {
        new (detail::viewerState) ViewerStateRecord();
        record.made = true;
    }
}

const std::array<uint8_t, 16> AttributeMap = platform::kBiosPaletteRegisters;

const std::array<PaletteEntry, 16> MenuPalette = {{
    {0, 0, 0}, {0, 0, 35}, {0, 0, 40}, {0, 0, 45}, {0, 0, 50}, {0, 0, 55}, {0, 0, 60}, {42, 42, 42},
    {37, 37, 37}, {24, 24, 24}, {27, 27, 27}, {31, 31, 31}, {34, 34, 34}, {37, 37, 37}, {40, 40, 40},
    {63, 63, 63},
}};

const std::array<PaletteEntry, 16> StandardPalette = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63},
}};

}  // namespace ansiview
