// The viewer's part in the pictures the host's command line makes of art
// files: a file shown as the menu's Enter shows it, and the menu's list.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "platform/services/dos.h"

namespace ansiview {

using namespace platform;

void ViewToEnd(const std::string& name, uint8_t mode) {
    ResetViewerState();
    RegisterDriversAndFonts();
    ViewerState().ScreenMode = mode;
    SelectScreenMode(ViewerState().ScreenMode);
    // The Enter that chose the file, as the menu leaves it.
    ViewerState().LastChar = 13;
    ViewFile(name);
}

std::vector<std::string> ListedArtFiles(const std::string& ext) {
    ResetViewerState();
    // The menu's directory search, past the 2000 names its list holds.
    std::vector<std::string> names;
    SearchRec record;
    for (FindFirst("*." + ext, Archive, record); DosError() == 0; FindNext(record)) names.push_back(record.name);
    return names;
}

}  // namespace ansiview
