#include "platform/services/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace platform {

namespace {

// ".NAME.xxxxxx" beside the target: a hidden name that no art file or
// application file can have.
std::string TemporaryName(const std::string& name) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary = name.substr(0, base) + "." + name.substr(base) + ".";
    for (int i = 0; i < 6; ++i) temporary += kAlphabet[pick(device)];
    return temporary;
}

int ReadAll(int fd, std::string& bytes) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// The bytes of the regular file `name`, read without following a link or
// waiting on a FIFO.
int ReadRegularFile(const std::string& name, std::string& bytes) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    if (error == 0) error = ReadAll(fd, bytes);
    ::close(fd);
    return error;
}

bool SwapUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

}  // namespace

int FileReplacement::open(const std::string& name, bool keepContent, const std::string& backupName) {
    discard();
    backupFailed_ = false;
    struct stat st {};
    const bool exists = ::lstat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    // A file that may not be written keeps its refusal, though a rename
    // could replace it.
    if (exists && S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    std::string kept;
    if (keepContent && exists) {
        // Only a regular file is added to; anything else is not ours.
        if (!S_ISREG(st.st_mode)) return EISDIR;
        if (const int error = ReadRegularFile(name, kept)) return error;
    }
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = TemporaryName(name);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 16)) {
            const int error = errno;
            temporary_.clear();
            return error;
        }
    }
    name_ = name;
    backup_ = backupName;
    return write(kept.data(), kept.size());
}

int FileReplacement::write(const char* data, size_t size) {
    if (fd_ < 0) return EBADF;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) return fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
    return 0;
}

void FileReplacement::startWriteback() {
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)  // the page's files are in memory
    if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int FileReplacement::commit(Flush flush) {
    if (fd_ < 0) return 0;
    if (flush == Flush::Wait && ::fsync(fd_) != 0) return fail(errno);
    // Readers see the whole new content at the rename either way.
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)  // the page's files are in memory
    if (flush == Flush::Start) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (::close(std::exchange(fd_, -1)) != 0) return fail(errno);
    if (const int error = putInPlace()) return fail(error);
    temporary_.clear();
    return 0;
}

namespace {

// Two names change their files in one step, where the system can.
int ExchangeNames(const char* a, const char* b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

int FileReplacement::putInPlace() {
    const char* temporary = temporary_.c_str();
    const char* name = name_.c_str();
    struct stat st {};
    if (backup_.empty() || ::lstat(name, &st) != 0) return ::rename(temporary, name) == 0 ? 0 : errno;
    // The new file and the old one change places in one step, so the target
    // never goes missing; then the old one takes the backup name.
    if (ExchangeNames(temporary, name) == 0) {
        if (::rename(temporary, backup_.c_str()) == 0) return 0;
        const int error = errno;
        backupFailed_ = true;
        // Back again; should even that fail, the old content must not be
        // removed as the fresh file would be.
        if (ExchangeNames(temporary, name) != 0) temporary_.clear();
        return error;
    }
    if (!SwapUnsupported(errno)) {
        backupFailed_ = true;
        return errno;
    }
    // A filesystem that cannot swap two names: the old file moves first.
    if (::rename(name, backup_.c_str()) != 0) {
        backupFailed_ = true;
        return errno;
    }
    if (::rename(temporary, name) == 0) return 0;
    const int error = errno;
    ::rename(backup_.c_str(), name);
    return error;
}

int FileReplacement::fail(int error) {
    discard();
    return error;
}

void FileReplacement::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace platform
