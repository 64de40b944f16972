// The pictures of a site's art files, made by the kit's own picture code on
// every core: for each file its whole height in 80x25 (--tall), the same at
// twice the size for high-density screens, and its overview (320x200) as
// the grid's thumbnail. The layer between the site and ansiview/pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ansiview/pictures/art_pictures.h"
#include "platform/services/current_directory.h"

namespace platform {

struct SitePictureJob {
    std::string name;     // as the menu lists it
    std::string realName;  // as the drive has it
    std::string tall;     // the PNG files to write
    std::string tall2x;   // "" for none
    std::string thumbnail;  // "" for none (a cover has none)
};

struct SitePictures {
    bool drawn = false;
    std::string reason;  // why not, for the person
    int tallWidth = 0, tallHeight = 0;
    bool cut = false;   // the file goes on below the tallest screen
    bool has2x = false;  // a copy too tall to double has none
};

// The thumbnail's size: the overview's screen.
inline constexpr int kThumbnailWidth = 320, kThumbnailHeight = 200;

// Runs the jobs in `directory` on threads, as many at once as there are
// cores, each file on a PC of its thread's own; `done(index)` is told as
// each one ends, in any order, one at a time. A stop signal recorded starts
// no more. The tall pictures name whose art they show (the record) and
// `software`, as --export --tall writes them.
std::vector<SitePictures> MakeSitePictures(const CurrentDirectory& directory, const std::vector<SitePictureJob>& jobs,
                                           const std::string& software,
                                           const std::function<void(size_t index)>& done);

}  // namespace platform
