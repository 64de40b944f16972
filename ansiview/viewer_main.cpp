// The viewer's entry: registration of the kernel's drivers and fonts, the
// first file list, and the menu cycle.
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

void RegistrationFailure(const std::string& name) {
    ConsoleLine(name + ": " + GraphErrorMsg(GraphResult()));
    Halt(1);
}

void AnsiviewMain() {
    ResetViewerState();
    RegisterDriversAndFonts();
    ClearFileList();
    BuildFileList("Ans");
    MainScreen();
}

void RegisterDriversAndFonts() {
    struct Registration {
        const BgiImage& image;
        const char* name;
    };
    const Registration drivers[] = {{CGADriverProc, "CGA"},
                                    {EGAVGADriverProc, "EGA/VGA"},
                                    {HercDriverProc, "Herc"},
                                    {ATTDriverProc, "AT&T"},
                                    {PC3270DriverProc, "PC 3270"}};
    for (const Registration& r : drivers)
        if (RegisterBGIdriver(r.image) < 0) RegistrationFailure(r.name);
    const Registration fonts[] = {{GothicFontProc, "Gothic"},
                                  {SansSerifFontProc, "SansSerif"},
                                  {SmallFontProc, "Small"},
                                  {TriplexFontProc, "Triplex"}};
    for (const Registration& r : fonts)
        if (RegisterBGIfont(r.image) < 0) RegistrationFailure(r.name);
}

}  // namespace ansiview
