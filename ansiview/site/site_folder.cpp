/*
 * Lets a site replace its folder in one step. Prepare decides, without writing, whether OUT may be
 * used; begin makes a hidden building folder beside it; the caller fills that, and commit marks it
 * and moves it into place. building_ names the folder that is still to be removed: the destructor
 * deletes what it names, and commit empties it at the end.
 */
#include "ansiview/site/site_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "packs/text/escaped.h"

namespace platform {

namespace {

// The path without the slashes that may end it.
std::string trimmed(const std::string& path) {
    // "site//" becomes "site", and a path of slashes alone stays "/".
    const size_t end = path.find_last_not_of('/');
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

// "site" gives ".", "/site" gives "/" and "a/b/" gives "a".
std::string parentOf(const std::string& path) {
    const std::string whole = trimmed(path);
    const size_t slash = whole.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : whole.substr(0, slash);
}

std::string lastPart(const std::string& path) {
    const std::string whole = trimmed(path);
    return whole.substr(whole.rfind('/') + 1);
}

// 1 empty, 0 not, -1 cannot be read.
int isEmptyFolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return -1;
    int empty = 1;
    while (const dirent* entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = 0;
            break;
        }
    ::closedir(folder);
    return empty;
}

}  // namespace

void RemoveTree(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so a link inside the tree is unlinked and what it points to
    // stays.
    if (::lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* folder = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    RemoveTree(path + "/" + entry->d_name);
            ::closedir(folder);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

std::optional<SiteFolder> SiteFolder::Prepare(const std::string& out, std::string& error) {
    const std::string shown = "'" + PrintableBytes(out) + "'";
    struct stat info {};
    SiteFolder folder(out);
    if (::lstat(out.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = "cannot use " + shown + ": " + std::strerror(errno);
            return std::nullopt;
        }
        struct stat parent {};
        if (::stat(parentOf(out).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
            // The struct was cleared, so a mode of 0 means that stat failed, not that something
            // else is there.
            error = "cannot make " + shown + ": its folder " + std::string(parent.st_mode ? "is not a folder" : "is not there");
            return std::nullopt;
        }
        return folder;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "will not write a site into " + shown + ": it is not a folder";
        return std::nullopt;
    }
    struct stat marker {};
    // The marker that commit writes is what lets a full folder be replaced; it must be a regular
    // file.
    const bool ours = ::lstat((out + "/" + kSiteMarker).c_str(), &marker) == 0 && S_ISREG(marker.st_mode);
    const int empty = isEmptyFolder(out);
    if (empty < 0) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!ours && empty == 0) {
        error = "will not write a site into " + shown + ": it is not empty and not a site ansiview made";
        return std::nullopt;
    }
    // Set for an empty folder too: OUT exists, so commit has to swap.
    folder.replaces_ = true;
    return folder;
}

SiteFolder::SiteFolder(SiteFolder&& other) noexcept
    : out_(std::move(other.out_)), building_(std::move(other.building_)), replaces_(other.replaces_) {
    // A moved-from string may keep its text. Cleared, the old object's destructor does not delete
    // the folder the new one owns.
    other.building_.clear();
}

SiteFolder::~SiteFolder() {
    if (!building_.empty()) RemoveTree(building_);
}

bool SiteFolder::begin(std::string& error) {
    // In OUT's own parent, as a rename cannot cross file systems. mkdtemp replaces the six X in
    // place and makes the folder for its owner alone, hence the chmod in commit.
    std::string name = parentOf(out_) + "/." + lastPart(out_) + ".site-XXXXXX";
    if (!::mkdtemp(name.data())) {
        error = "cannot make a folder beside '" + PrintableBytes(out_) + "': " + std::strerror(errno);
        return false;
    }
    building_ = name;
    return true;
}

std::string SiteFolder::commit() {
    {
        // The inner block closes the marker before its folder is moved.
        std::ofstream marker(building_ + "/" + kSiteMarker, std::ios::binary);
        marker << "A site made by ansiview --site; made again, the folder is replaced whole.\n";
        if (!marker) return std::strerror(errno);
    }
    // Readable by a web server that runs as another user.
    ::chmod(building_.c_str(), 0755);
    // An exchange needs both names to exist, so a missing OUT takes the plain rename. On failure
    // building_ stays set and the destructor clears up.
    if (replaces_) {
        // The two folders swap places in one step; the old one then goes.
        if (::renameat2(AT_FDCWD, building_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) != 0)
            return std::strerror(errno);
    } else if (::rename(building_.c_str(), out_.c_str()) != 0) {
        return std::strerror(errno);
    }
    // After the swap the building name holds the old OUT, so this removes the former site.
    if (replaces_) RemoveTree(building_);
    building_.clear();
    return "";
}

}  // namespace platform
