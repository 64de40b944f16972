// The PC's current directory: a folder of the real file system, or an art
// pack opened read-only in its place.
#pragma once

#include <memory>
#include <string>

#include "packs/art_pack.h"

namespace platform {

class DosNames;

struct CurrentDirectory {
    std::string folder;                   // "" = the process's own working directory
    std::shared_ptr<const ArtPack> pack;  // when set, the directory is the pack's
    std::string label;                    // the pack's file name, as the window's title shows it
    // When set, the DOS names a machine here starts with, as if it had just
    // listed the directory: many runs in one place are spared listing it
    // each (a name not among them is looked for in the directory again).
    std::shared_ptr<const DosNames> listing;

    // A name of this directory as the file system is to be asked for it.
    std::string onDisk(const std::string& name) const {
        if (folder.empty() || (!name.empty() && name[0] == '/')) return name;
        return folder.back() == '/' ? folder + name : folder + "/" + name;
    }
};

}  // namespace platform
