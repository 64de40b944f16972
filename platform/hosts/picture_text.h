// What a picture of an art file says of it in words: its SAUCE record as the
// PNG's standard text keywords, so that an image viewer or an archive
// shows whose art it is.
#pragma once

#include <string>
#include <vector>

#include "packs/sauce_record.h"

namespace platform {

struct PictureText {
    std::string key;   // a PNG keyword: "Title", "Author", ...
    std::string text;  // UTF-8
};

// Title, Author, Copyright (the group and the year), Comment (the comment
// lines), Creation Time (the record's date, as "02 Jan 1996") and Software
// (`software`), each only when the record has it; nothing for no record, so
// that a picture of a file without one is the plain picture.
std::vector<PictureText> PictureTextOf(const std::optional<SauceRecord>& record, const std::string& software);

}  // namespace platform
