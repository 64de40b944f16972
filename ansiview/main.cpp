// ansiview's command line: where the viewer starts, and its help.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "ansiview/pictures/art_info.h"
#include "ansiview/pictures/art_pictures.h"
#include "ansiview/site/art_site.h"
#include "platform/hosts/desktop/command_line.h"

namespace {

std::string help() {
    return "Show the ANSI art of PLACE on a virtual DOS PC with a VGA display: a menu of its\n"
           "art files (.ANS or .LIT, or any extension typed in) shown in 80x25 text,\n"
           "80x43/50 text, 640x480 or the 320x200 overview. Files are listed by their DOS\n"
           "names (8.3, upper case; a long name as an alias such as ART_GE~1.ANS).\n"
           "PLACE is a directory (by default the current one), an art file (its directory,\n"
           "listing the files of its extension with it highlighted) or an art pack: a ZIP,\n"
           "LHA, ARJ, RAR, 7z or tar archive, read in place and never unpacked.\n"
           "\n" +
           platform::OptionsHelp("PLACE") +
           "  --lf       a LF that follows no CR ends an art file's line too (files with\n"
           "             Unix line ends); as on DOS, only CR does by default. Also with\n"
           "             --export and --sheet\n"
           "\n" + platform::ArtPicturesHelp() + "\n" + platform::ArtInfoHelp() + "\n" + platform::ArtSiteHelp() +
           "\n"
           "Keys in the menu:\n"
           "  arrows       move the highlight (the view scrolls by whole columns)\n"
           "  Enter        show the highlighted file (a second click on it does the same)\n"
           "  S            next screen mode\n"
           "  E            type an extension (up to three characters; Enter or Esc ends)\n"
           "  A, L         list the ANS or the LIT files\n"
           "  Esc          fade out and end\n"
           "Keys while a file is shown:\n"
           "  any key      pause; the next key goes on\n"
           "  Esc          stop at once\n"
           "  any key      at the end of the file: back to the menu\n" +
           platform::WindowKeysHelp() + "\n" + platform::EnvironmentHelp(true) +
           "\n"
           "Exit status:\n"
           "  0    Esc in the menu, or the window was closed\n"
           "  1    a reported failure (\"Graphics Error:\", a registration failure); a picture\n"
           "       that cannot be written\n"
           "  N    an art file could not be opened or read: \"Runtime error N at SSSS:OOOO\"\n"
           "       (2 file not found, 3 path not found, 5 access denied, 100 read fault)\n" +
           platform::SharedStatusHelp();
}

}  // namespace

// The viewer shows its art in a window; a long file scrolls by at 20000
// characters a second unless VANTO_CPS says otherwise.
int main(int argc, char** argv) {
    platform::ProgramDescription program;
    program.name = "ansiview";
    program.operandName = "PLACE";
    program.help = help();
    program.places = platform::PlaceKinds::ArtPlaces;
    program.windowDefaultCps = 20000;
    program.listSize = ansiview::kFileListSize;
    program.lfOption = true;
    program.run = [](const std::string& highlight) {
        if (highlight.empty()) ansiview::AnsiviewMain();
        else ansiview::AnsiviewMainOn(highlight);
    };
    if (platform::NamesArtInfo(argc, argv)) return platform::RunArtInfo(argc, argv, program);
    const bool site = platform::NamesArtSite(argc, argv);
    if (site || platform::NamesArtPicture(argc, argv)) {
        const int status = site ? platform::RunArtSite(argc, argv, program) : platform::RunArtPictures(argc, argv, program);
        // The picture (or site) is written and closed and all is said: the process
        // ends at once, leaving what it holds to the system to free, rather
        // than taking itself apart first.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    return platform::RunCommandLine(argc, argv, program);
}
