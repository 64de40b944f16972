// What is known of art files, from the desktop command line, with no window:
//
//   --info [--json] [--ext EXT] PLACE...
//
// For every art file the menu lists for each PLACE (a folder or a pack; EXT
// as typed in the menu, ANS by default), for an art file, or for PACK:NAME:
// its DOS name, its real name, its size and its SAUCE record; as a block of
// lines each, or with --json as one JSON object a line.
#pragma once

#include "ansiview/pictures/art_pictures.h"

namespace platform {

// Whether the command line asks for --info (names --info or --json before
// the operands): RunArtInfo then answers it.
bool NamesArtInfo(int argc, char** argv);
// Returns the exit status: 0; 2 for a wrong command line or a PLACE that
// cannot be opened (the others are answered all the same); 1 when standard
// output cannot be written.
int RunArtInfo(int argc, char** argv, const ProgramDescription& program);
// The usage line and options of --info, for --help.
std::string ArtInfoHelp();

}  // namespace platform
