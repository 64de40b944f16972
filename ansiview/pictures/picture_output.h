// A picture file that the command line writes: whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/services/file_replacement.h"

namespace platform {

// The bytes go to a fresh hidden file beside the target, renamed over it by
// commit(): a failure at any point leaves the target as it was and no file
// behind. A target that is a device or a pipe (/dev/stdout, /dev/full)
// cannot be replaced, so it is written directly. The rename does not wait
// for the bytes to reach the disk (they are on their way): readers see the
// picture whole or not at all, though a crash just after may lose it. A
// large picture is set on its way in parts while it is written, so that
// little is left for the commit to send.
//
// Every operation answers 0 or the errno of the failure; after a failure
// the output is discarded.
class PictureOutput {
public:
    PictureOutput() = default;
    ~PictureOutput() { discard(); }
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    int open(const std::string& name);
    int write(const uint8_t* data, size_t size);
    int commit();
    void discard();

private:
    // Written bytes that have not been set on their way, and how many make a part.
    static constexpr size_t kWritebackPart = size_t{256} << 10;
    FileReplacement replacement_;
    size_t unsent_ = 0;
    int device_ = -1;
};

// `bytes` as the file `name`, whole or not at all; "" or why not.
std::string WritePictureFile(const std::string& name, const uint8_t* bytes, size_t size);

}  // namespace platform
