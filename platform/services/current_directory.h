// The PC's current directory: the drive the DOS services list and open its
// files on (a folder of the real file system, or an art pack opened
// read-only in its place).
#pragma once

#include <memory>
#include <string>

#include "packs/art_pack.h"
#include "platform/services/drives/dos_drive.h"

namespace platform {

class DosNames;

struct CurrentDirectory {
    // null: the process's own working directory.
    std::shared_ptr<const DosDrive> drive;
    // When set, the DOS names a machine here starts with, as if it had just
    // listed the directory: many runs in one place are spared listing it
    // each (a name not among them is looked for in the directory again).
    std::shared_ptr<const DosNames> listing;
    // Whether its text files are read with a LF that follows no CR taken
    // for a CR, ending the line as on DOS: files of Unix line ends shown as
    // they were meant (ansiview's --lf). Off, only CR ends a line.
    bool lfEndsLines = false;

    // The drive, or that of the process's working directory.
    const DosDrive& mounted() const;
    // A name of this directory as the file system is to be asked for it.
    std::string onDisk(const std::string& name) const { return mounted().pathOnDisk(name); }
};

// The folder `folder` ("" the process's working directory).
CurrentDirectory FolderDirectory(std::string folder);
// The art pack `pack`, its file name `label` as the window's title shows it.
CurrentDirectory PackDirectory(std::shared_ptr<const ArtPack> pack, std::string label);

}  // namespace platform
