// A ZIP archive of files kept as they are (method 0, stored): the download
// of a site made of a folder, which the kit's page opens as it opens a
// pack. Names are UTF-8 and flagged so.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ZipEntry {
    std::string name;
    std::string bytes;
};

// The archive's bytes; entries past ZIP's 4 GB bounds are not taken (art
// folders hold far less).
std::string StoredZip(const std::vector<ZipEntry>& entries);

}  // namespace platform
