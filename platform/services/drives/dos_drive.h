// A drive of the PC: what the DOS services list, open and read files on,
// whatever holds them. A folder of the real file system is one (FolderDrive),
// an art pack another (PackDrive); the directory search, the art files'
// reading and the DOS names see only this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packs/sauce_record.h"

namespace platform {

// A file of a drive open for reading.
class DriveFile {
public:
    virtual ~DriveFile() = default;
    struct Read {
        size_t count = 0;  // bytes read; 0 at the end
        int dosError = 0;  // or, when not 0, the DOS error of a failed read
    };
    virtual Read read(uint8_t* into, size_t most) = 0;
};

class DosDrive {
public:
    virtual ~DosDrive() = default;

    // The real names of the drive's listed files, in any order, each once
    // (hidden files, folders and other kinds left out); nullopt when the
    // drive cannot be read.
    virtual std::optional<std::vector<std::string>> fileNames() const = 0;

    struct Opening {
        std::unique_ptr<DriveFile> file;
        int dosError = 0;  // when `file` is null, why (2 file not found, 3 path not found, 5 access denied, ...)
    };
    // The file of that real name opened for reading.
    virtual Opening open(const std::string& name) const = 0;

    // The bytes of the file of that real name; nullopt when there is none.
    virtual std::optional<uint64_t> fileSize(const std::string& name) const = 0;

    // The SAUCE record of the file of that real name, read from its last
    // bytes only; nullopt when it has none (or there is no such file).
    virtual std::optional<SauceRecord> sauceRecord(const std::string& name) const = 0;

    // Where a file of that name is written on the real file system: a drive
    // that is read-only writes into the process's working directory.
    virtual std::string pathOnDisk(const std::string& name) const = 0;

    // What the window's title calls the drive.
    virtual std::string label() const = 0;

    // Whether the drive is an art pack (read-only, opened from one file).
    virtual bool isPack() const = 0;
};

}  // namespace platform
