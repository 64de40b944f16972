// The viewer started on one art file: the program start, but the menu's
// first list is that of the file's extension and shows the file highlighted,
// as if the person had typed the extension and moved to it.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "packs/text/ascii_case.h"
#include "platform/services/graphics_kernel.h"

namespace ansiview {

using namespace platform;

namespace {

// A DOS name's extension has at most three characters; so has the field.
std::string upperExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return platform::AsciiUpper(dot == std::string::npos ? std::string() : name.substr(dot + 1, 3));
}

}  // namespace

void AnsiviewMainOn(const std::string& name) {
    ResetViewerState();
    RegisterDriversAndFonts();
    const std::string ext = upperExtension(name);
    ClearFileList();
    BuildFileList(ext);
    for (int i = 1; i <= ViewerState().FileCount; ++i) {
        if (ViewerState().FileList[i] != name) continue;
        // The view scrolls by whole columns, as the arrows would have moved
        // it: the file stays in the first view when it fits there, else it
        // stands in the last column.
        const int column = (i - 1) / 10;
        ViewerState().TopIndex = static_cast<int16_t>(column < 3 ? 1 : 1 + 10 * (column - 2));
        ViewerState().CursorCell = static_cast<int16_t>(i - ViewerState().TopIndex);
        break;
    }
    InitGraph(VGA, VGAHi, "");
    ViewerState().Extension = ext;
    MenuCycle();
}

}  // namespace ansiview
