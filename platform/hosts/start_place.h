// Where a program starts: the operand of its command line, checked before
// anything is shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packs/art_pack.h"
#include "platform/services/current_directory.h"

namespace platform {

struct StartPlace {
    CurrentDirectory directory;
    std::string highlight;                  // the art file named, by its DOS name; "" for a directory or pack
    std::vector<ArtPack::LeftOut> leftOut;  // members of a pack that are not listed
    size_t listPosition = 0;                // the art file's place in its extension's list, from 1
};

// What kinds of place a program opens.
enum class PlaceKinds {
    DirectoryOnly,      // a directory
    WritableDirectory,  // a directory in which files can be made
    ArtPlaces,      // a directory, an art file (its directory) or an art pack
};

// `operand` checked and opened (for ArtPlaces, a file of the extensions the
// viewer's menu lists, ANS and LIT, is art, never a pack); on failure nullopt and `error` says, in one
// line, which place and why (the place's control bytes escaped), and
// `failureStatus` (when given) the exit status for it: 2, or
// kNoPackReaderStatus. A pack's members are decoded on up to `packThreads`
// threads.
std::optional<StartPlace> ResolveStartPlace(const std::string& operand, PlaceKinds kinds, std::string& error,
                                            int* failureStatus = nullptr, int packThreads = 1);

// Whether files can be made in the current directory, where a program that
// writes works when it is given no place; else `error` says so in one line,
// naming the directory.
bool CanWriteInCurrentDirectory(std::string& error);

// The place of the pack `operand` that `opened` (Opened) is the listing of.
StartPlace PackStartPlace(const std::string& operand, const ArtPack::Result& opened);

// The status of a run whose pack could not be opened for want of the kit's
// pack library, as for a window that cannot be opened.
constexpr int kNoPackReaderStatus = 3;

}  // namespace platform
