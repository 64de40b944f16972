// Pictures of art files made from the desktop command line, with no window
// and no pacing:
//
//   --export OUT.png [--mode M] [--tall] FILE   the screen at FILE's end
//   --sheet OUT.png [--mode M] [--columns N] [--ext EXT] PLACE
//                                               a contact sheet of PLACE
//
// The viewer runs on a headless PC started as new for every file, as the menu's Enter
// shows it; the picture is taken where it waits at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hosts/desktop/command_line.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "platform/services/current_directory.h"

namespace platform {

class Machine;

// Whether the command line asks for a picture (names one of its options
// before the operand): RunArtPictures then runs it.
bool NamesArtPicture(int argc, char** argv);
// Returns the exit status: 0, 2 for a wrong command line or a FILE or PLACE
// that cannot be opened, 1 when the picture cannot be written.
int RunArtPictures(int argc, char** argv, const ProgramDescription& program);
// The usage lines and options of the picture forms, for --help.
std::string ArtPicturesHelp();

// How one file's showing ended.
struct ArtShowing {
    static constexpr int kAtEnd = 0;
    // 0 at the end of the file; VideoCard::kTallScreenFullStatus when a tall
    // screen was cut there; else the program's own status.
    int status = kAtEnd;
    std::string report;  // the program's lines for standard error, when it ended otherwise
};
// Shows `name` of `directory` on a fresh headless PC of this thread,
// unpaced, in mode 1..4 (80x25, 80x50, 640x480, 320x200; on a tall text
// screen when `tall`), as the menu's Enter shows it; at the end of the file
// (or of a tall screen) `atEnd` gets the machine, before anything of it is
// gone. Threads may show files at once, each on its own PC. With `kept`,
// the PC is that one (of this thread), started as new, rather than a fresh
// one: a thread showing file after file keeps one.
ArtShowing ShowArtToEnd(const CurrentDirectory& directory, const std::string& name,
                        uint8_t mode, bool tall, const std::function<void(Machine& pc)>& atEnd,
                        KeptPc* kept = nullptr);
// The same in 80x25 on a tall text screen of `tallRows` rows (at most
// VideoCard::kMaxTallRows), for a caller that knows how tall a file may be.
ArtShowing ShowArtOnTallScreen(const CurrentDirectory& directory, const std::string& name, int tallRows,
                               const std::function<void(Machine& pc)>& atEnd, KeptPc* kept = nullptr);

// The PNG of one art file, for other programs' pages: `name` of `directory`
// shown as ShowArtToEnd() shows it, the screen at the file's end (or, when
// `tall`, the whole file's tall text screen, as --tall writes it), with
// `texts` before the dots. `png` gets the bytes when the showing ended at
// the file's end (or a tall screen's, VideoCard::kTallScreenFullStatus),
// else nothing. Threads may make pictures at once; `kept` as for
// ShowArtToEnd().
ArtShowing MakeArtPng(const CurrentDirectory& directory, const std::string& name, uint8_t mode, bool tall,
                      const std::vector<PngText>& texts, std::vector<uint8_t>& png, KeptPc* kept = nullptr);

}  // namespace platform
