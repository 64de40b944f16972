// A picture file that the command line writes: whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/file_replacement.h"

namespace platform {

// The bytes go to an unnamed file in the target's folder (O_TMPFILE), given
// its name by commit() once whole: whatever ends the process before, even
// SIGKILL, leaves no file behind, and the target as it was. A target that
// exists gets the new file under a hidden name beside it first, renamed over
// it at once. Where the file system has no unnamed files, the bytes go to a
// fresh hidden file beside the target, renamed over it by commit(). A target
// that is a device or a pipe (/dev/stdout, /dev/full) cannot be replaced, so
// it is written directly, and so is "-", standard output. The commit does
// not wait for the bytes to reach the disk (they are on their way): readers
// see the picture whole or not at all, though a crash just after may lose
// it. A large picture is set on its way in parts while it is written, so
// that little is left for the commit to send.
//
// Every operation answers 0 or the errno of the failure (EFBIG past a file
// size limit, whose signal the picture commands ignore); after a failure the
// output is discarded.
class PictureOutput {
public:
    PictureOutput() = default;
    ~PictureOutput() { discard(); }
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    int open(const std::string& name);
    // The bytes appended to `bytes` instead of a file (kept there by commit()).
    void openMemory(std::vector<uint8_t>& bytes);
    int write(const uint8_t* data, size_t size);
    int commit();
    void discard();

private:
    enum class Kind { None, Unnamed, Replacement, Direct, Memory };
    int writeDirect(const uint8_t* data, size_t size);
    void startWriteback();
    int nameUnnamed();

    // Written bytes that have not been set on their way, and how many make a part.
    static constexpr size_t kWritebackPart = size_t{256} << 10;
    Kind kind_ = Kind::None;
    FileReplacement replacement_;
    std::string name_;
    size_t unsent_ = 0;
    int fd_ = -1;
    bool ownFd_ = false;  // not standard output's
    std::vector<uint8_t>* memory_ = nullptr;
};

// `bytes` as the file `name`, whole or not at all; "" or why not.
std::string WritePictureFile(const std::string& name, const uint8_t* bytes, size_t size);

}  // namespace platform
