#include "ansiview/pictures/picture_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace platform {

namespace {

// The folder a file of `name` goes in.
std::string folderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// A hidden name beside `name` that no file has yet, likely.
std::string hiddenNameBeside(const std::string& name) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(std::random_device{}());
    const size_t slash = name.rfind('/');
    std::string hidden = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    hidden += "." + name.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    for (int i = 0; i < 8; ++i) hidden += kAlphabet[random() % (sizeof kAlphabet - 1)];
    return hidden;
}

// The unnamed file `fd` given the name `name`, which no file may have.
int linkUnnamed(int fd, const std::string& name) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT && errno != ENOTDIR) return errno;
    // No /proc: by the descriptor itself, which needs more rights.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

int PictureOutput::open(const std::string& name) {
    discard();
    unsent_ = 0;
    name_ = name;
    if (name == "-") {
        kind_ = Kind::Direct;
        fd_ = STDOUT_FILENO;
        ownFd_ = false;
        return 0;
    }
    struct stat st {};
    const bool exists = ::stat(name.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        fd_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return errno;
        kind_ = Kind::Direct;
        ownFd_ = true;
        return 0;
    }
#ifdef O_TMPFILE
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    // A file that may not be written keeps its refusal, though a rename
    // could replace it.
    if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    fd_ = ::open(folderOf(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        kind_ = Kind::Unnamed;
        ownFd_ = true;
        return 0;
    }
    // A file system without unnamed files (or no such folder: the fresh
    // hidden file's opening says so).
#endif
    kind_ = Kind::Replacement;
    const int error = replacement_.open(name, false, "");
    if (error != 0) kind_ = Kind::None;
    return error;
}

void PictureOutput::openMemory(std::vector<uint8_t>& bytes) {
    discard();
    kind_ = Kind::Memory;
    memory_ = &bytes;
}

int PictureOutput::write(const uint8_t* data, size_t size) {
    if (kind_ == Kind::Memory) {
        memory_->insert(memory_->end(), data, data + size);
        return 0;
    }
    if (kind_ == Kind::Replacement) {
        if (const int error = replacement_.write(reinterpret_cast<const char*>(data), size)) {
            discard();
            return error;
        }
    } else if (const int error = writeDirect(data, size)) {
        discard();
        return error;
    }
    if (kind_ != Kind::Direct && (unsent_ += size) >= kWritebackPart) {
        startWriteback();
        unsent_ = 0;
    }
    return 0;
}

int PictureOutput::writeDirect(const uint8_t* data, size_t size) {
    if (fd_ < 0) return EBADF;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

void PictureOutput::startWriteback() {
    if (kind_ == Kind::Replacement) return replacement_.startWriteback();
#if defined(SYNC_FILE_RANGE_WRITE)
    if (kind_ == Kind::Unnamed) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int PictureOutput::nameUnnamed() {
    struct stat st {};
    if (::lstat(name_.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        // No file of that name: the picture takes it in one step.
        const int error = linkUnnamed(fd_, name_);
        if (error != EEXIST) return error;
    }
    // A file of that name is replaced: the picture is named beside it, then
    // renamed over it.
    for (int attempt = 0;; ++attempt) {
        const std::string hidden = hiddenNameBeside(name_);
        const int error = linkUnnamed(fd_, hidden);
        if (error == EEXIST && attempt < 16) continue;
        if (error != 0) return error;
        if (::rename(hidden.c_str(), name_.c_str()) == 0) return 0;
        const int renameError = errno;
        ::unlink(hidden.c_str());
        return renameError;
    }
}

int PictureOutput::commit() {
    const Kind kind = std::exchange(kind_, Kind::None);
    // A picture can be made again: naming it need not wait for the disk.
    if (kind == Kind::Replacement) return replacement_.commit(FileReplacement::Flush::Start);
    if (kind == Kind::Memory) memory_ = nullptr;
    if (kind == Kind::None || kind == Kind::Memory || fd_ < 0) return 0;
    int error = 0;
    if (kind == Kind::Unnamed) {
#if defined(SYNC_FILE_RANGE_WRITE)
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        error = nameUnnamed();
    }
    const int fd = std::exchange(fd_, -1);
    if (std::exchange(ownFd_, false) && ::close(fd) != 0 && error == 0) error = errno;
    return error;
}

void PictureOutput::discard() {
    // An unnamed file goes with its descriptor.
    if (fd_ >= 0 && ownFd_) ::close(fd_);
    fd_ = -1;
    ownFd_ = false;
    replacement_.discard();
    if (kind_ == Kind::Memory) memory_->clear();
    memory_ = nullptr;
    kind_ = Kind::None;
}

std::string WritePictureFile(const std::string& name, const uint8_t* bytes, size_t size) {
    PictureOutput output;
    int error = output.open(name);
    if (error == 0) error = output.write(bytes, size);
    if (error == 0) error = output.commit();
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace platform
