// A contact sheet: every art file of a folder or pack as a thumbnail at its
// own size, its DOS name under it, the place's name at the top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ansiview/pictures/art_pictures.h"
#include "packs/desktop/art_pack_in_shares.h"
#include "platform/services/current_directory.h"

namespace platform {

struct SheetRequest {
    std::string programName;  // in messages
    std::string out;
    std::string place;  // the folder or pack as given, for the paths of its files in messages
    uint8_t mode = 4;  // the viewer's screen mode, 1..4
    int columns = 4;
    std::string ext;  // the extension listed, for the note of an empty sheet
    CurrentDirectory directory;
    std::string title;
    std::vector<std::string> files;  // as the menu lists them
    // Files known not to be readable (a pack's members it could not
    // decode), shown after the others; they are named elsewhere.
    std::vector<std::string> unreadable;
    // A ZIP pack listed with no member decoded (the directory its listing):
    // each band's worker decodes the members it shows. Until every member is
    // known sound, what the sheet has to say is held back, with `heldLines`
    // (the pack's members left out) before it.
    std::shared_ptr<ArtPackInShares> shares;
    std::vector<std::string> heldLines;
};

// What MakeContactSheet returns, with nothing written and nothing said, when
// a member of `shares` could not be decoded: the pack is then to be read
// whole, and the sheet made of that.
constexpr int kSheetOfWholePack = -1;

// Shows every file on a PC of its own, as many at once as there are cores,
// and writes the sheet as its rows of thumbnails are complete. A file that
// cannot be read is named on standard error and shown as an empty frame.
// On a terminal, standard error shows how far it is. Returns 0, or 1 when
// the sheet cannot be written (or kSheetOfWholePack).
int MakeContactSheet(const SheetRequest& request);

}  // namespace platform
