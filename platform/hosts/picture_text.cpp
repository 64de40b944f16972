#include "platform/hosts/picture_text.h"

namespace platform {

namespace {

// The record's CCYYMMDD as the date of RFC 1123, which PNG suggests for
// Creation Time; the reader keeps only dates of the calendar.
std::string creationTime(const std::string& date) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date.size() != 8) return {};
    const int month = (date[4] - '0') * 10 + (date[5] - '0');
    if (month < 1 || month > 12) return {};
    return date.substr(6, 2) + " " + kMonths[month - 1] + " " + date.substr(0, 4);
}

}  // namespace

std::vector<PictureText> PictureTextOf(const std::optional<SauceRecord>& record, const std::string& software) {
    std::vector<PictureText> text;
    if (!record) return text;
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) text.push_back({key, value});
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
    add("Creation Time", creationTime(record->date));
    if (!text.empty()) add("Software", software);
    return text;
}

}  // namespace platform
