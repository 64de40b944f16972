// A static web site of an art pack or folder, made from the command line:
//
//   --site OUT [--ext EXT] [--apply-to ADDRESS] PLACE
//
// index.html with the pack's cover, credits, download and a grid of its art
// files; a page for each file with its whole picture and record; the kit's
// own page in kit/; index.json and sitemap.xml. Every picture is the
// viewer's own, drawn on every core.
#pragma once

#include <string>

#include "ansiview/pictures/art_pictures.h"
#include "platform/hosts/desktop/command_line.h"

namespace platform {

// Whether the command line asks for a site (names --site before the operand).
bool NamesArtSite(int argc, char** argv);
// Returns the exit status: 0; 2 for a wrong command line, a PLACE that
// cannot be opened or an OUT that is not to be written; 1 when the site
// cannot be written.
int RunArtSite(int argc, char** argv, const ProgramDescription& program);
// The usage lines of --site, for --help.
std::string ArtSiteHelp();

}  // namespace platform
