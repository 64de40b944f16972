#include "platform/services/drives/folder_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/services/dos.h"

namespace platform {

namespace {

class FolderFile final : public DriveFile {
public:
    explicit FolderFile(int fd) : fd_(fd) {}
    ~FolderFile() override { ::close(fd_); }
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    Read read(uint8_t* into, size_t most) override {
        ssize_t got;
        do {
            got = ::read(fd_, into, most);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return {0, DosErrorForErrno(errno, true)};
        return {static_cast<size_t>(got), 0};
    }

private:
    int fd_;
};

}  // namespace

std::string FolderDrive::pathOnDisk(const std::string& name) const {
    if (folder_.empty() || (!name.empty() && name[0] == '/')) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

std::optional<std::vector<std::string>> FolderDrive::fileNames() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder_.empty() ? "." : folder_.c_str());
    if (!dir) return std::nullopt;
    // The type the folder gives an entry saves a stat a file: only a link (to
    // a file, or to nothing) or an entry of no known type is looked up. A
    // file is taken as it is once an entry could be looked up: a folder whose
    // entries cannot be looked up lists none.
    [[maybe_unused]] bool filesLookedUp = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;  // hidden files, "." and ".."
#ifdef _DIRENT_HAVE_D_TYPE
        if (entry->d_type == DT_REG && filesLookedUp) {
            names.push_back(name);
            continue;
        }
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
#endif
        struct stat info {};
        if (stat(pathOnDisk(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;  // dangling links too
        filesLookedUp = true;
        names.push_back(name);
    }
    closedir(dir);
    return names;
}

DosDrive::Opening FolderDrive::open(const std::string& name) const {
    const std::string path = pathOnDisk(name);
    // Non-blocking, so that a named pipe put in a file's place cannot hang the viewer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int code = DosErrorForErrno(errno, true);
        // A name whose folder is missing is a path not found, as DOS has it.
        const size_t slash = path.rfind('/');
        if (code == 2 && slash != std::string::npos && access(path.substr(0, slash).c_str(), F_OK) != 0) code = 3;
        return {nullptr, code};
    }
    auto file = std::make_unique<FolderFile>(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {nullptr, 5};
    return {std::move(file), 0};
}

std::optional<uint64_t> FolderDrive::fileSize(const std::string& name) const {
    struct stat info {};
    if (::stat(pathOnDisk(name).c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<SauceRecord> FolderDrive::sauceRecord(const std::string& name) const {
    return ReadSauceRecordOfFile(pathOnDisk(name));
}

std::string FolderDrive::label() const {
    char* real = ::realpath(folder_.empty() ? "." : folder_.c_str(), nullptr);
    if (!real) return folder_;
    const std::string folder = real;
    std::free(real);
    const size_t slash = folder.find_last_of('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return name.empty() ? folder : name;
}

}  // namespace platform
