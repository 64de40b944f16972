#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"

namespace ansiview {

void ClearFileList() {}
void BuildFileList(const std::string&) {
    ViewerState.FileCount = 0;
    ViewerState.TopIndex = 1;
    ViewerState.CursorCell = 0;
}
void DrawFileGrid(int16_t, int16_t, int16_t, int16_t) {}
void HighlightEntry(int16_t, int16_t, int16_t, int16_t) {}
void RebuildList() {}
void MoveSelection(uint8_t) {}
void GridClick(int16_t, int16_t) {}

}  // namespace ansiview
