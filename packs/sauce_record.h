// The scene's SAUCE record: 128 bytes at the end of an art file ("SAUCE00"
// and the piece's title, artist, group, date, what it is and how it was
// drawn), often with a block of comment lines ("COMNT") before it. A fact
// about art files, read from the last bytes of a file or a pack member.
//
// Real records are often wrong; what is sound is read and what is not left
// out, and a file is never refused for its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SauceRecord {
    std::string version;  // "00"
    // Text fields as UTF-8 (from code page 437), trimmed of the spaces and
    // NULs that pad them; "" when the record leaves one empty.
    std::string title;   // 35 characters
    std::string author;  // 20
    std::string group;   // 20
    std::string date;    // CCYYMMDD, only when it is a day of the calendar
    uint32_t fileSize = 0;  // as the record says, which may be wrong
    uint8_t dataType = 0;
    uint8_t fileType = 0;
    uint16_t tInfo1 = 0, tInfo2 = 0, tInfo3 = 0, tInfo4 = 0;
    uint8_t commentCount = 0;  // as the record says
    uint8_t flags = 0;         // TFlags
    std::string font;          // TInfoS, e.g. "IBM VGA"
    std::vector<std::string> comments;  // the COMNT block's lines that are there, UTF-8, trimmed

    // The TFlags of a character file, spelled out.
    bool iceColours() const { return flags & 0x01; }
    // 0 none given, 1 eight-dot letters, 2 nine-dot letters
    int letterSpacing() const { return (flags >> 1) & 0x03; }
    // 0 none given, 1 stretched (legacy aspect ratio), 2 square dots
    int aspectRatio() const { return (flags >> 3) & 0x03; }
};

// Who made the piece, as a title or a caption names it: "Morning" by artist /
// group, 1996, with what the record leaves empty left out; "" when it names
// neither title, artist, group nor date.
std::string SauceCredit(const SauceRecord& record);

// How many bytes of a file's end the reader needs at most: the record and
// the largest comment block before it.
inline constexpr size_t kSauceTailBytes = 128 + 5 + 255 * 64;

// The record found in `tail`, the last bytes of a file (all of it when the
// file is shorter than kSauceTailBytes; more than those bytes is as good), if
// there is one: "SAUCE" in the last 128 bytes, whether or not a SUB stands
// before it. Of two records, the last one is the file's.
std::optional<SauceRecord> ReadSauceRecord(std::string_view tail);

// The last bytes of `bytes` the reader needs, e.g. of a pack member's.
std::string_view SauceTailOf(std::string_view bytes);

// The record at the end of the file at `path`, reading only its last bytes.
std::optional<SauceRecord> ReadSauceRecordOfFile(const std::string& path);

}  // namespace platform
