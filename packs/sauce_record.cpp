// The record's layout: the last 128 bytes of a file, "SAUCE" and its version,
// then the fields at fixed places, numbers little-endian; a comment block
// ("COMNT" and lines of 64 characters) just before it when the record counts
// any lines.
#include "packs/sauce_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "packs/text/member_name_text.h"

namespace platform {

namespace {

constexpr size_t kRecordBytes = 128;
constexpr size_t kCommentLineBytes = 64;
constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";

// Where each field starts in the record, and how long the text fields are.
constexpr size_t kVersionAt = 5, kTitleAt = 7, kAuthorAt = 42, kGroupAt = 62, kDateAt = 82,
                 kFileSizeAt = 90, kDataTypeAt = 94, kFileTypeAt = 95, kTInfo1At = 96,
                 kCommentsAt = 104, kFlagsAt = 105, kFontAt = 106;
constexpr size_t kTitleBytes = 35, kAuthorBytes = 20, kGroupBytes = 20, kDateBytes = 8, kFontBytes = 22;

// A text field as UTF-8: what stands before its first NUL (what follows one
// is whatever the writer's memory held), its padding spaces trimmed.
std::string fieldText(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    field = field.substr(first, field.find_last_not_of(' ') - first + 1);
    // Drawn as the VGA draws it: a control byte never reaches a terminal,
    // a title or a page as itself.
    return Cp437GlyphsToUtf8(field);
}

uint32_t littleEndian(std::string_view bytes, size_t at, size_t n) {
    uint32_t value = 0;
    for (size_t i = n; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The date when the eight bytes are one (CCYYMMDD, a day the calendar has),
// else "".
std::string dateOf(std::string_view field) {
    int digits[8];
    for (size_t i = 0; i < kDateBytes; ++i) {
        if (field[i] < '0' || field[i] > '9') return {};
        digits[i] = field[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return {};
    if (month == 2 && day == 29 && !isLeapYear(year)) return {};
    return std::string(field);
}

}  // namespace

std::string SauceCredit(const SauceRecord& record) {
    std::string credit;
    auto add = [&](const std::string& part, const char* between) {
        if (part.empty()) return;
        if (!credit.empty()) credit += between;
        credit += part;
    };
    if (!record.title.empty()) credit = "\"" + record.title + "\"";
    std::string makers = record.author;
    if (!record.group.empty()) makers += (makers.empty() ? "" : " / ") + record.group;
    if (!makers.empty()) add("by " + makers, " ");
    add(record.date.substr(0, 4), ", ");
    return credit;
}

std::string_view SauceTailOf(std::string_view bytes) {
    return bytes.size() > kSauceTailBytes ? bytes.substr(bytes.size() - kSauceTailBytes) : bytes;
}

std::optional<SauceRecord> ReadSauceRecord(std::string_view tail) {
    if (tail.size() < kRecordBytes) return std::nullopt;
    const std::string_view record = tail.substr(tail.size() - kRecordBytes);
    if (record.substr(0, kRecordId.size()) != kRecordId) return std::nullopt;

    SauceRecord r;
    r.version = fieldText(record.substr(kVersionAt, 2));
    r.title = fieldText(record.substr(kTitleAt, kTitleBytes));
    r.author = fieldText(record.substr(kAuthorAt, kAuthorBytes));
    r.group = fieldText(record.substr(kGroupAt, kGroupBytes));
    r.date = dateOf(record.substr(kDateAt, kDateBytes));
    r.fileSize = littleEndian(record, kFileSizeAt, 4);
    r.dataType = static_cast<uint8_t>(record[kDataTypeAt]);
    r.fileType = static_cast<uint8_t>(record[kFileTypeAt]);
    r.tInfo1 = static_cast<uint16_t>(littleEndian(record, kTInfo1At, 2));
    r.tInfo2 = static_cast<uint16_t>(littleEndian(record, kTInfo1At + 2, 2));
    r.tInfo3 = static_cast<uint16_t>(littleEndian(record, kTInfo1At + 4, 2));
    r.tInfo4 = static_cast<uint16_t>(littleEndian(record, kTInfo1At + 6, 2));
    r.commentCount = static_cast<uint8_t>(record[kCommentsAt]);
    r.flags = static_cast<uint8_t>(record[kFlagsAt]);
    r.font = fieldText(record.substr(kFontAt, kFontBytes));

    // The comment block stands exactly where the count puts it, or is
    // taken as missing: a count that is wrong names no lines.
    const size_t blockBytes = kCommentId.size() + size_t{r.commentCount} * kCommentLineBytes;
    if (r.commentCount > 0 && tail.size() >= kRecordBytes + blockBytes) {
        const std::string_view block = tail.substr(tail.size() - kRecordBytes - blockBytes, blockBytes);
        if (block.substr(0, kCommentId.size()) == kCommentId) {
            for (size_t line = 0; line < r.commentCount; ++line)
                r.comments.push_back(fieldText(block.substr(kCommentId.size() + line * kCommentLineBytes, kCommentLineBytes)));
            while (!r.comments.empty() && r.comments.back().empty()) r.comments.pop_back();
        }
    }
    return r;
}

std::optional<SauceRecord> ReadSauceRecordOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<SauceRecord> record;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(kRecordBytes)) {
        // The record first; the comment block's bytes only when it counts lines.
        const auto size = static_cast<uint64_t>(st.st_size);
        auto readEnd = [&](size_t n, std::string& out) {
            out.assign(n, '\0');
            size_t done = 0;
            while (done < n) {
                const ssize_t got = ::pread(fd, out.data() + done, n - done, static_cast<off_t>(size - n + done));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) return false;
                done += static_cast<size_t>(got);
            }
            return true;
        };
        std::string tail;
        if (readEnd(kRecordBytes, tail)) {
            record = ReadSauceRecord(tail);
            if (record && record->commentCount > 0) {
                const size_t want = std::min<uint64_t>(size, kRecordBytes + kCommentId.size() +
                                                                 size_t{record->commentCount} * kCommentLineBytes);
                if (want > kRecordBytes && readEnd(want, tail)) record = ReadSauceRecord(tail);
            }
        }
    }
    ::close(fd);
    return record;
}

}  // namespace platform
