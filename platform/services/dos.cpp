#include "platform/services/dos.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "packs/text/ascii_case.h"
#include "packs/text/escaped.h"
#include "platform/devices/never_waits.h"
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

// Ends the program by an exception.
NEVER_WAITS("platform::RunError*")
void RunError(int code, uint16_t segment, uint16_t offset) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X", code, segment, offset);
    EndWithRunTimeReport(line, code);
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
    lfEndsLines_ = std::exchange(other.lfEndsLines_, false);
    lastFilled_ = std::exchange(other.lastFilled_, 0);
    lfOnly_ = std::exchange(other.lfOnly_, false);
    telling_ = std::exchange(other.telling_, false);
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
    ServiceState& services = Services();
    lfEndsLines_ = services.dos.directory.lfEndsLines;
    lastFilled_ = 0;
    services.openArtFile = name;
    services.forgetArtRecord();
    // The first buffer is read at once, to tell the line ends it has.
    lfOnly_ = false;
    telling_ = true;
    fill();
    services.openArtFileLfOnly = lfOnly_;
    if (lfOnly_ && services.lfOnlyTold.insert(name).second)
        ErrorLine(LfOnlyLine(services.program, name, lfEndsLines_));
}

std::string LfOnlyLine(const std::string& program, const std::string& name, bool lfEndsLines) {
    return program + ": " + PrintableBytes(name) +
           (lfEndsLines ? " has LF line ends and no CR: LF ends its lines (--lf)"
                        : " has LF line ends and no CR: its lines run together, as on DOS (--lf ends them at LF)");
}

NEVER_WAITS("platform::TextFile::fill*")
bool TextFile::fill() {
    if (atEnd_ || !file_) return false;
    // Room for every LF read to become CR LF.
    const DriveFile::Read got = file_->read(buffer_.data(), lfEndsLines_ ? buffer_.size() / 2 : buffer_.size());
    if (got.dosError != 0) RunError(got.dosError, kCodeSegment, kReadOffset);
    if (got.count == 0) {
        atEnd_ = true;
        return false;
    }
    pos_ = 0;
    count_ = got.count;
    if (telling_) {
        telling_ = false;
        const std::string_view first(reinterpret_cast<const char*>(buffer_.data()), count_);
        const std::string_view shown = first.substr(0, first.find('\x1a'));
        // Text, as git tells it (no NUL byte), with LF and not one CR.
        lfOnly_ = shown.find('\n') != std::string_view::npos && shown.find('\r') == std::string_view::npos &&
                  shown.find('\0') == std::string_view::npos;
    }
    const uint8_t before = lastFilled_;
    lastFilled_ = buffer_[count_ - 1];
    if (lfEndsLines_) endLinesAtLf(before);
    return true;
}

void TextFile::endLinesAtLf(uint8_t before) {
    // A LF after no CR is read as CR LF, the line end of DOS's files; one
    // after a CR is one already. Made from the back, in place.
    const auto lone = [&](size_t i) { return buffer_[i] == 10 && (i == 0 ? before : buffer_[i - 1]) != 13; };
    size_t added = 0;
    for (size_t i = 0; i < count_; ++i) added += lone(i);
    if (added == 0) return;
    size_t to = count_ + added;
    for (size_t i = count_; i-- > 0;) {
        const bool crFirst = lone(i);
        buffer_[--to] = buffer_[i];
        if (crFirst) buffer_[--to] = 13;
    }
    count_ += added;
}

void TextFile::close() {
    if (file_) {
        file_.reset();
        // The file may outlive its run (a viewer state kept to the end).
        if (ServiceState* services = detail::runningPc.services) {
            services->openArtFile.clear();
            services->openArtFileLfOnly = false;
            services->forgetArtRecord();
        }
    }
    pos_ = count_ = 0;
}

}  // namespace platform
