#include "platform/services/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "packs/text/ascii_case.h"
#include "platform/services/error_line.h"
#include "platform/services/halt.h"
#include "platform/services/run_time_report.h"
#include "platform/services/running_pc.h"

namespace platform {

namespace {

// Places in the viewer's code where its file operations stand, for the report.
constexpr uint16_t kCodeSegment = 0x0001;
constexpr uint16_t kOpenOffset = 0x0F3A;
constexpr uint16_t kReadOffset = 0x1F07;

// DOS wildcard match of one name part: "*" any rest, "?" any one character.
bool matchPart(const std::string& pattern, const std::string& text) {
    size_t i = 0;
    for (; i < pattern.size(); ++i) {
        const unsigned char p = static_cast<unsigned char>(pattern[i]);
        if (p == '*') return true;
        if (i >= text.size()) return false;
        if (p != '?' && AsciiUpper(static_cast<char>(p)) != AsciiUpper(text[i])) return false;
    }
    return i == text.size();
}

}  // namespace

bool MatchesSearchPattern(const std::string& pattern, const std::string& dosName) {
    if (pattern.rfind("*.", 0) != 0) return false;
    const std::string extPattern = pattern.substr(2);
    const size_t dot = dosName.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot + 1 < dosName.size();
    if (extPattern.empty()) return !hasExtension;
    if (!hasExtension) return false;
    return matchPart(extPattern, dosName.substr(dot + 1));
}

std::optional<DosNames> ReadDosNames(const CurrentDirectory& directory) {
    std::vector<std::string> names;
    if (directory.pack) {
        for (const ArtPack::Member& member : directory.pack->members())
            if (member.name[0] != '.') names.push_back(member.name);
        return DosNames(std::move(names));
    }
    DIR* dir = opendir(directory.folder.empty() ? "." : directory.folder.c_str());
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
        if (stat(directory.onDisk(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;  // dangling links too
        filesLookedUp = true;
        names.push_back(name);
    }
    closedir(dir);
    return DosNames(std::move(names));
}

void Intr(uint8_t interrupt, Registers& regs) {
    if (interrupt != 0x33) return;
    MouseRegisters m{regs.ax, regs.bx, regs.cx, regs.dx};
    Pc().mouseInterrupt(m);
    regs = Registers{m.ax, m.bx, m.cx, m.dx};
}

void FindFirst(const std::string& pattern, uint8_t, SearchRec& record) {
    record.matches.clear();
    record.next = 0;
    ServiceState& services = Services();
    services.searchedFolder = true;
    int& error = services.dos.dosError;
    if (pattern.rfind("*.", 0) != 0) {
        error = 3;
        return;
    }
    std::optional<DosNames> names = ReadDosNames(services.dos.directory);
    if (!names) {
        error = 3;
        return;
    }
    for (const DosNames::Entry& entry : names->entries())
        if (MatchesSearchPattern(pattern, entry.dosName)) record.matches.push_back(entry.dosName);
    services.dos.names = std::move(*names);
    FindNext(record);
}

bool MatchesSearchExtension(const std::string& extPattern, const std::string& name) {
    // Matched as the directory search matches it: by the name's DOS name.
    const DosNames alone({name});
    return MatchesSearchPattern("*." + extPattern, alone.entries().front().dosName);
}

void FindNext(SearchRec& record) {
    int& error = Services().dos.dosError;
    if (record.next >= record.matches.size()) {
        error = 18;  // no more files: the name stays as it was
        return;
    }
    record.name = record.matches[record.next++];
    record.attr = Archive;
    error = 0;
}

int DosError() { return Services().dos.dosError; }

int DosErrorForErrno(int error, bool reading) {
    switch (error) {
        case ENOENT: return 2;
        case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return 5;
        case ENOSPC: return 101;
        default: return reading ? 100 : 101;
    }
}

void RunError(int code, uint16_t segment, uint16_t offset) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X", code, segment, offset);
    EndWithRunTimeReport(line, code);
}

TextFile::~TextFile() { close(); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this == &other) return *this;
    close();
    fd_ = std::exchange(other.fd_, -1);
    pack_ = std::move(other.pack_);
    member_ = std::exchange(other.member_, nullptr);
    memberAt_ = std::exchange(other.memberAt_, 0);
    buffer_ = std::move(other.buffer_);
    pos_ = std::exchange(other.pos_, 0);
    count_ = std::exchange(other.count_, 0);
    atEnd_ = std::exchange(other.atEnd_, false);
    return *this;
}

std::string RealFileName(const std::string& name) {
    DosState& dos = Services().dos;
    if (const std::string* real = dos.names.realName(name)) return *real;
    // Not a name of the last listing: the directory may have changed since.
    if (std::optional<DosNames> names = ReadDosNames(dos.directory)) {
        dos.names = std::move(*names);
        if (const std::string* real = dos.names.realName(name)) return *real;
    }
    return name;
}

void TextFile::reset(const std::string& dosName, size_t bufferSize) {
    close();
    const CurrentDirectory& current = Services().dos.directory;
    const std::string name = RealFileName(dosName);
    if (current.pack) {
        // A pack has no folders: a name with one is a path not found.
        const ArtPack::Member* member = current.pack->find(name);
        if (!member) RunError(name.find('/') != std::string::npos ? 3 : 2, kCodeSegment, kOpenOffset);
        pack_ = current.pack;
        member_ = &member->bytes;
        memberAt_ = 0;
        buffer_.resize(bufferSize);
        pos_ = count_ = 0;
        atEnd_ = false;
        Services().openArtFile = name;
        return;
    }
    const std::string path = current.onDisk(name);
    // Non-blocking, so that a named pipe put in a file's place cannot hang the viewer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        int code = DosErrorForErrno(errno, true);
        // A name whose folder is missing is a path not found, as DOS has it.
        const size_t slash = path.rfind('/');
        if (code == 2 && slash != std::string::npos && access(path.substr(0, slash).c_str(), F_OK) != 0) code = 3;
        RunError(code, kCodeSegment, kOpenOffset);
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        RunError(5, kCodeSegment, kOpenOffset);
    }
    buffer_.resize(bufferSize);
    pos_ = count_ = 0;
    atEnd_ = false;
    Services().openArtFile = name;
}

bool TextFile::fill() {
    if (atEnd_) return false;
    if (member_) {
        const size_t take = std::min(buffer_.size(), member_->size() - memberAt_);
        if (take == 0) {
            atEnd_ = true;
            return false;
        }
        std::copy_n(member_->data() + memberAt_, take, buffer_.data());
        memberAt_ += take;
        pos_ = 0;
        count_ = take;
        return true;
    }
    if (fd_ < 0) return false;
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) RunError(DosErrorForErrno(errno, true), kCodeSegment, kReadOffset);
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    pos_ = 0;
    count_ = static_cast<size_t>(got);
    return true;
}

void TextFile::close() {
    if (fd_ >= 0 || member_) {
        if (fd_ >= 0) ::close(fd_);
        // The file may outlive its run (a viewer state kept to the end).
        if (ServiceState* services = detail::runningPc.services) services->openArtFile.clear();
    }
    fd_ = -1;
    member_ = nullptr;
    pack_.reset();
    pos_ = count_ = 0;
}

}  // namespace platform
