// DOS services of both programs: software interrupts, the directory search,
// reading art files, the run-time error report and the program end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/current_directory.h"
#include "platform/services/dos_names.h"
#include "platform/services/running_pc.h"

namespace platform {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
// Interrupt 0x33 reaches the mouse driver; other interrupts do nothing.
void Intr(uint8_t interrupt, Registers& regs);

// Directory search in the PC's current directory, over the files its drive
// lists (a folder's, an art pack's members). Every file is listed under its DOS name (see
// DosNames): the pattern is "*." followed by an extension in which "*"
// matches any rest and "?" any one character, held against the DOS name's
// extension; letter case is ignored. Ordinary files and links to them match;
// directories, hidden (dot) files and other kinds do not. Names come in the
// directory's listing order (natural order of the real names, letter case
// aside). When nothing more matches, `name` keeps its previous value and
// DosError() is 18.
struct SearchRec {
    std::string name;
    uint8_t attr = 0;
    // Internal: the matches of the search, and the next one.
    std::vector<std::string> matches;
    size_t next = 0;
};
void FindFirst(const std::string& pattern, uint8_t attribute, SearchRec& record);
// Whether the search for "*." + `extPattern` matches the file named `name`
// (by its DOS name).
bool MatchesSearchExtension(const std::string& extPattern, const std::string& name);
void FindNext(SearchRec& record);
int DosError();
constexpr uint8_t Archive = 0x20;

// The DOS names of a directory's listed files; nullopt when the folder
// cannot be read. Needs no machine.
std::optional<DosNames> ReadDosNames(const CurrentDirectory& directory);
// Whether a DOS name matches a search pattern ("*." and an extension).
bool MatchesSearchPattern(const std::string& pattern, const std::string& dosName);
// The DOS name under which `directory` lists its file `name`, given by its
// real name or its DOS name (letter case aside), among all its files;
// nullopt when it lists none of that name. Needs no machine.
std::optional<std::string> ListedDosName(const CurrentDirectory& directory, const std::string& name);
// The real name of the current directory's file `name`: a DOS name is looked
// up (letter case ignored), any other name is taken as it stands.
std::string RealFileName(const std::string& name);

// "Runtime error N at SSSS:OOOO" on standard error, then the end with status N.
[[noreturn]] void RunError(int code, uint16_t segment, uint16_t offset);
// The DOS error number for a system errno (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read fault, ...).
int DosErrorForErrno(int error, bool reading);

// An art file of the current directory read one character at a time
// through a buffer, from the directory's drive.
// At the physical end read() gives 26 for ever; eof() is true there and when
// the next character is 26. A failure to open or read ends the program with
// the run-time error report.
// The line that tells of an art file `name` with LF line ends and no CR,
// with `program`'s name: as DOS shows it, or with LF ending its lines.
std::string LfOnlyLine(const std::string& program, const std::string& name, bool lfEndsLines);

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // A move hands over the open file; the one moved from is closed. The
    // file assigned to is closed first.
    TextFile(TextFile&& other) noexcept { *this = std::move(other); }
    TextFile& operator=(TextFile&& other) noexcept;

    // Opens the current directory's file of that name (a DOS name, or a real
    // one); the title then names it by its real name.
    void reset(const std::string& name, size_t bufferSize);
    uint8_t read() {
        Pc().clock.countWork(1);
        if (pos_ == count_ && !fill()) return 26;
        return buffer_[pos_++];
    }
    bool eof() {
        if (pos_ == count_ && !fill()) return true;
        return buffer_[pos_] == 26;
    }
    // eof() and, when it is false, read() in one step: a reading loop asks
    // both for every character.
    bool readUnlessEnded(uint8_t& character) {
        if (pos_ == count_ && !fill()) return false;
        const uint8_t next = buffer_[pos_];
        if (next == 26) return false;
        Pc().clock.countWork(1);
        ++pos_;
        character = next;
        return true;
    }
    // readUnlessEnded() for a run of characters: `take` gets each one read
    // and says whether to read on. The position stays in a register for the
    // run, and the run is counted once at its end (`take` must not poll), so
    // each character is known as soon as it is loaded. True when `take`
    // stopped the run, false when the file ended first.
    template <typename Take>
    bool readWhile(Take take) {
        for (;;) {
            if (pos_ == count_ && !fill()) return false;
            const uint8_t* data = buffer_.data();
            size_t at = pos_;
            const size_t count = count_;
            bool stopped = false, ended = false;
            while (at < count) {
                const uint8_t next = data[at];
                if (next == 26) {
                    ended = true;
                    break;
                }
                ++at;
                if (!take(next)) {
                    stopped = true;
                    break;
                }
            }
            Pc().clock.countWork(static_cast<uint32_t>(at - pos_));
            pos_ = at;
            if (stopped) return true;
            if (ended) return false;
        }
    }
    // The characters already in the buffer after the last one read, for a
    // reader that looks ahead (empty when the buffer is used up: read() then
    // fills it); consume() reads the first `count` of them at once.
    std::string_view buffered() const {
        return {reinterpret_cast<const char*>(buffer_.data() + pos_), count_ - pos_};
    }
    // The character read last and those buffered after it, for a reader
    // that hands the one just read on with those ahead. Only right after a
    // read (the buffer then holds that character).
    std::string_view lastAndBuffered() const {
        return {reinterpret_cast<const char*>(buffer_.data() + pos_ - 1), count_ - pos_ + 1};
    }
    void consume(size_t count) {
        Pc().clock.countWork(static_cast<uint32_t>(count));
        pos_ += count;
    }
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // Whether the file's first buffer (up to a SUB) is text (no NUL byte)
    // with LF line ends and not one CR: lines that run together as DOS shows
    // them, unless the directory takes LF as a line end.
    bool lfOnly() const { return lfOnly_; }

private:
    bool fill();  // false at the physical end
    // The buffer's LFs that follow no CR (`before`: the byte before it) made CR LF.
    void endLinesAtLf(uint8_t before);

    std::unique_ptr<DriveFile> file_;  // of the current directory's drive
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, count_ = 0;
    bool atEnd_ = false;
    bool lfEndsLines_ = false;   // the directory's CurrentDirectory::lfEndsLines
    uint8_t lastFilled_ = 0;     // the last byte of the file put in the buffer
    bool lfOnly_ = false;
    bool telling_ = false;  // the first fill tells lfOnly_
};

}  // namespace platform
