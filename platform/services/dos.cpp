#include "platform/services/dos.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "packs/text/ascii_case.h"
#include "platform/services/error_line.h"
#include "platform/services/halt.h"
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
    std::optional<std::vector<std::string>> names = directory.mounted().fileNames();
    if (!names) return std::nullopt;
    return DosNames(std::move(*names));
}

std::optional<std::string> ListedDosName(const CurrentDirectory& directory, const std::string& name) {
    const std::optional<DosNames> names = ReadDosNames(directory);
    if (!names) return std::nullopt;
    if (const std::string* dosName = names->dosName(name)) return *dosName;
    if (const std::string* real = names->realName(name)) return *names->dosName(*real);
    for (const DosNames::Entry& entry : names->entries())
        if (SameIgnoringAsciiCase(entry.realName, name)) return entry.dosName;
    return std::nullopt;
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
    ErrorLine(line);
    Halt(code);
}

TextFile::~TextFile() { close(); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this == &other) return *this;
    close();
    file_ = std::move(other.file_);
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
    const std::string name = RealFileName(dosName);
    DosDrive::Opening opening = Services().dos.directory.mounted().open(name);
    if (!opening.file) RunError(opening.dosError, kCodeSegment, kOpenOffset);
    file_ = std::move(opening.file);
    buffer_.resize(bufferSize);
    pos_ = count_ = 0;
    atEnd_ = false;
    Services().openArtFile = name;
    Services().forgetArtRecord();
}

bool TextFile::fill() {
    if (atEnd_ || !file_) return false;
    const DriveFile::Read got = file_->read(buffer_.data(), buffer_.size());
    if (got.dosError != 0) RunError(got.dosError, kCodeSegment, kReadOffset);
    if (got.count == 0) {
        atEnd_ = true;
        return false;
    }
    pos_ = 0;
    count_ = got.count;
    return true;
}

void TextFile::close() {
    if (file_) {
        file_.reset();
        // The file may outlive its run (a viewer state kept to the end).
        if (ServiceState* services = detail::runningPc.services) {
            services->openArtFile.clear();
            services->forgetArtRecord();
        }
    }
    pos_ = count_ = 0;
}

}  // namespace platform
