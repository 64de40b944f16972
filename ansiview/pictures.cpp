// The viewer's part in the pictures the host's command line makes of art
// files: a file shown as the menu's Enter shows it, and the menu's list.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"

namespace ansiview {

void ViewToEnd(const std::string& name, uint8_t mode) {
    ResetViewerState();
    RegisterDriversAndFonts();
    ViewerState.ScreenMode = mode;
    SelectScreenMode(ViewerState.ScreenMode);
    // The Enter that chose the file, as the menu leaves it.
    ViewerState.LastChar = 13;
    ViewFile(name);
}

std::vector<std::string> ListedArtFiles(const std::string& ext) {
    ResetViewerState();
    ClearFileList();
    BuildFileList(ext);
    return std::vector<std::string>(ViewerState.FileList.begin() + 1,
                                    ViewerState.FileList.begin() + 1 + ViewerState.FileCount);
}

}  // namespace ansiview
