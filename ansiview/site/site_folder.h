// The folder a site is written into: made beside its place, whole, and put
// there by one rename, so that a site the kit made before is replaced at
// once and nothing else is ever touched.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The file in every site's top that says the kit made it.
inline constexpr const char* kSiteMarker = ".vanto-site";

class SiteFolder {
public:
    // Checks `out`: missing, an empty folder, or a site the kit made. On
    // failure nullopt and `error` says why in one line; nothing is made.
    static std::optional<SiteFolder> Prepare(const std::string& out, std::string& error);

    SiteFolder(SiteFolder&& other) noexcept;
    ~SiteFolder();

    // Makes the folder beside `out` that the site is written into.
    bool begin(std::string& error);
    // Where the files go meanwhile.
    const std::string& building() const { return building_; }
    // The site made whole: marked and put in place of `out` (the old one,
    // if any, then removed). "" or why not.
    std::string commit();

private:
    explicit SiteFolder(std::string out) : out_(std::move(out)) {}
    std::string out_, building_;
    bool replaces_ = false;
};

// Removes `path` and all it holds; never follows a link.
void RemoveTree(const std::string& path);

}  // namespace platform
