#include "ansiview/viewer_state.h"

namespace ansiview {

ViewerStateRecord ViewerState;

void ResetViewerState() {
    ViewerState.ArtFile.close();
    ViewerState.Extension.clear();
    ViewerState.ScreenMode = 1;
    ViewerState.TallText = ViewerState.GraphicsView = ViewerState.OverviewView = false;
    ViewerState.ViewDriver = ViewerState.ViewDriverMode = 0;
    ViewerState.LastChar = ViewerState.SecondKey = 0;
    ViewerState.Chosen = false;
    ViewerState.WorkPalette = {};
    for (std::string& name : ViewerState.FileList) name.clear();
    ViewerState.FileCount = 0;
    ViewerState.TopIndex = 1;
    ViewerState.CursorCell = ViewerState.PreviousCell = 0;
    ViewerState.CursorX = ViewerState.CursorY = ViewerState.SavedX = ViewerState.SavedY = 0;
    ViewerState.Foreground = ViewerState.Background = ViewerState.BoldOffset = 0;
    ViewerState.SequenceText.clear();
    ViewerState.StripOffset = 0;
    ViewerState.CellWidth = ViewerState.CellHeight = 0;
}

const std::array<uint8_t, 16> AttributeMap = platform::VideoCard::kBiosPalette;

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
