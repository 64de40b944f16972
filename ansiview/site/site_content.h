// What a site shows: the place's name, its cover and download, and every
// art file with its record and pictures, as the pages and index.json say it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ansiview/site/site_pictures.h"
#include "packs/sauce_record.h"

namespace platform {

struct SiteFile {
    std::string dosName;   // as the menu lists it
    std::string realName;  // as the folder or the pack has it
    std::string webName;   // its pages' and pictures' name on the web
    uint64_t size = 0;
    std::optional<SauceRecord> record;
    // A member the pack could not decode has no bytes: no page, only its
    // line in the grid with the reason.
    bool hasBytes = true;
    SitePictures pictures;  // reason set when it has none
};

struct SiteContent {
    std::string name;      // the pack's file name, or the folder's
    std::string download;  // the pack (or the folder's art as a ZIP) beside the pages, by its web name
    std::optional<SitePictures> cover;  // FILE_ID.DIZ, drawn
    std::vector<SiteFile> files;        // in the grid's order
    bool hasKit = false;
    std::string applyTo;  // --apply-to, "" for none
};

// The record's title, artist, group and year as one line
// (`"Morning" by artist / group, 1996`), "" when it names none of them.
std::string RecordLine(const std::optional<SauceRecord>& record);

// The paths of a file's pages and pictures, from the site's top.
inline std::string PagePath(const SiteFile& file) { return "art/" + file.webName + ".html"; }
inline std::string RawPath(const SiteFile& file) { return "files/" + file.webName; }
inline std::string TallPath(const SiteFile& file) { return "pictures/" + file.webName + ".png"; }
inline std::string Tall2xPath(const SiteFile& file) { return "pictures/" + file.webName + "@2x.png"; }
inline std::string ThumbnailPath(const SiteFile& file) { return "thumbs/" + file.webName + ".png"; }
inline constexpr const char* kCoverPath = "cover.png";
inline constexpr const char* kCover2xPath = "cover@2x.png";

}  // namespace platform
