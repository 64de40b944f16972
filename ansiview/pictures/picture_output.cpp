#include "ansiview/pictures/picture_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

int PictureOutput::open(const std::string& name) {
    discard();
    unsent_ = 0;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        device_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return device_ < 0 ? errno : 0;
    }
    return replacement_.open(name, false, "");
}

int PictureOutput::write(const uint8_t* data, size_t size) {
    if (device_ < 0) {
        if (const int error = replacement_.write(reinterpret_cast<const char*>(data), size)) return error;
        if ((unsent_ += size) >= kWritebackPart) {
            replacement_.startWriteback();
            unsent_ = 0;
        }
        return 0;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(device_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            discard();
            return error;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

int PictureOutput::commit() {
    // A picture can be made again: the rename need not wait for the disk.
    if (device_ < 0) return replacement_.commit(FileReplacement::Flush::Start);
    const int error = ::close(std::exchange(device_, -1)) == 0 ? 0 : errno;
    return error;
}

void PictureOutput::discard() {
    if (device_ >= 0) ::close(std::exchange(device_, -1));
    replacement_.discard();
}

std::string WritePictureFile(const std::string& name, const uint8_t* bytes, size_t size) {
    PictureOutput output;
    int error = output.open(name);
    if (error == 0) error = output.write(bytes, size);
    if (error == 0) error = output.commit();
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace platform
