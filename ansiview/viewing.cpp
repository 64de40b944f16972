#include "ansiview/viewing.h"

#include "ansiview/viewer.h"
#include "platform/services/text_screen.h"

namespace ansiview {

void ViewFile(const std::string& name) {
    ViewerStateRecord& s = ViewerState();
    if (s.OverviewView) {
        ViewOverview(name);
        return;
    }
    PrepareView(name);
    s.CellWidth = 2;
    s.CellHeight = 3;
    ViewArt();
}

void fadeToBlack(std::span<PaletteEntry> working, std::span<const uint8_t> registers, uint32_t stepMilliseconds) {
    for (int step = 0; step < 63; ++step) {
        for (size_t i = 0; i < working.size(); ++i) {
            PaletteEntry& p = working[i];
            if (p.r > 0) --p.r;
            if (p.g > 0) --p.g;
            if (p.b > 0) --p.b;
            SetDacEntry(registers.empty() ? static_cast<int>(i) : registers[i], p.r, p.g, p.b);
        }
        platform::Delay(stepMilliseconds);
    }
}

}  // namespace ansiview
