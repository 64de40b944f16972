#include "packs/archive_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool MemoryBytes::read(uint64_t offset, void* out, size_t n) {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n) std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

PackFile::PackFile(const std::string& path) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) error = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) error = "not a regular file";
    else size = static_cast<uint64_t>(info.st_size);
    if (!error.empty() && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

PackFile::~PackFile() {
    if (fd >= 0) ::close(fd);
}

FileBytes::FileBytes(int fd, uint64_t size) : fd_(fd), size_(size), window_(new char[kWindow]) {}

bool FileBytes::read(uint64_t offset, void* out, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    if (n == 0) return true;
    if (n > kWindow / 2) return readFile(offset, out, n);
    if (offset < windowOffset_ || offset + n > windowOffset_ + windowSize_) {
        const size_t fill = size_ - offset < kWindow ? static_cast<size_t>(size_ - offset) : kWindow;
        windowSize_ = 0;
        if (!readFile(offset, window_.get(), fill)) return false;
        windowOffset_ = offset;
        windowSize_ = fill;
    }
    std::memcpy(out, window_.get() + (offset - windowOffset_), n);
    return true;
}

bool FileBytes::readFile(uint64_t offset, void* out, size_t n) const {
    char* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // an error, or the file became shorter
        to += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace platform
