// ansiview in the browser page: it starts in the folder of the sample art,
// where the page also puts the files a person opens; an art pack the page
// is given becomes its place, as on the desktop's command line. A link to
// one file (?file=NAME&mode=M) starts its first run viewing that file, as
// the menu's Enter would, and the menu then comes back on it.
#include <emscripten.h>

#include <cstdlib>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/viewing.h"
#include "packs/text/ascii_case.h"
#include "platform/hosts/web/web_page.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_kernel.h"

// The file and screen mode (1..4) the page's address names, taken once:
// the runs after the first start in the menu.
EM_JS(char*, PageTakeStartFile, (), {
    const name = Module.vantoPage.startFile || '';
    Module.vantoPage.startFile = '';
    return allocateUTF8(name);
});
EM_JS(int, PageStartMode, (), { return Module.vantoPage.startMode || 1; });
EM_JS(void, PageStartFileMissing, (const char* name), { Module.vantoPage.startFileMissing(UTF8ToString(name)); });

namespace {

using namespace ansiview;

// `given` (its DOS name, in any case, or its real name) shown in `mode` from the menu of its extension's files, with the
// file highlighted, as if the person had chosen it there and pressed Enter;
// the menu follows. A name the place does not list starts the menu as
// usual, after the page has said so.
void ViewFirst(const std::string& given, uint8_t mode) {
    const std::string name = platform::AsciiUpper(given);
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
    ResetViewerState();
    ViewerStateRecord& S = ViewerState();
    RegisterDriversAndFonts();
    ClearFileList();
    BuildFileList(ext);
    int index = 0;
    for (int i = 1; i <= S.FileCount && !index; ++i)
        if (S.FileList[i] == name || platform::RealFileName(S.FileList[i]) == given) index = i;
    if (!index) {
        PageStartFileMissing(given.c_str());
        AnsiviewMain();
        return;
    }
    // The view scrolls by whole columns, as the arrows would have moved it.
    const int column = (index - 1) / 10;
    S.TopIndex = static_cast<int16_t>(column < 3 ? 1 : 1 + 10 * (column - 2));
    S.CursorCell = static_cast<int16_t>(index - S.TopIndex);
    S.Extension = ext;
    S.ScreenMode = mode;
    SelectScreenMode(S.ScreenMode);
    platform::InitGraph(platform::VGA, platform::VGAHi, "");
    S.LastChar = 13;  // the Enter that chose it
    ViewFile(std::string(S.FileList[index]));
    platform::CloseGraph();
    platform::InitGraph(platform::VGA, platform::VGAHi, "");
    MenuCycle();
}

}  // namespace

// The screen mode (1..4) a file is viewed in now, for the page's "Link to
// this".
extern "C" EMSCRIPTEN_KEEPALIVE int vanto_screen_mode() { return ViewerState().ScreenMode; }

int main() {
    platform::RunInPage(
        "ansiview", 20000,
        [] {
            char* taken = PageTakeStartFile();
            const std::string file = taken ? taken : "";
            std::free(taken);
            if (file.empty()) AnsiviewMain();
            else ViewFirst(file, static_cast<uint8_t>(PageStartMode()));
        },
        [](const std::string& name, std::string& error) {
            return platform::ResolveStartPlace(name, platform::PlaceKinds::ArtPlaces, error);
        });
}
