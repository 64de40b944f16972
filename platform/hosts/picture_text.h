// What a picture of an art file says of it in words: its SAUCE record as the
// PNG's standard text keywords, so that an image viewer or an archive
// shows whose art it is. In this header alone, so that the window's
// library, which links none of the hosts' tier, has it too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packs/sauce_record.h"
#include "platform/hosts/png/png_writer.h"

namespace platform {

// The record's CCYYMMDD as the date of RFC 1123, which PNG suggests for
// Creation Time ("02 Jan 1996"); the reader keeps only dates of the calendar.
inline std::string PictureCreationTime(const std::string& date) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date.size() != 8) return {};
    const int month = (date[4] - '0') * 10 + (date[5] - '0');
    if (month < 1 || month > 12) return {};
    return date.substr(6, 2) + " " + kMonths[month - 1] + " " + date.substr(0, 4);
}

// Title, Author, Copyright (the year and the group), Comment (the comment
// lines), Creation Time (the record's date) and Software (`software`), each
// only when the record has it; nothing for no record, so that a picture of
// a file without one is the plain picture.
inline std::vector<PngText> PictureTextsOf(const std::optional<SauceRecord>& record, const std::string& software) {
    std::vector<PngText> texts;
    if (!record) return texts;
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) texts.push_back({key, value});
    };
    add("Title", record->title);
    add("Author", record->author);
    std::string copyright;
    if (!record->date.empty()) copyright = record->date.substr(0, 4);
    if (!record->group.empty()) copyright += (copyright.empty() ? "" : " ") + record->group;
    if (!copyright.empty()) add("Copyright", "\u00a9 " + copyright);
    std::string comment;
    for (const std::string& line : record->comments) comment += (comment.empty() ? "" : "\n") + line;
    add("Comment", comment);
    add("Creation Time", PictureCreationTime(record->date));
    if (!texts.empty()) add("Software", software);
    return texts;
}

}  // namespace platform
