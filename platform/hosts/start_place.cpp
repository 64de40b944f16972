#include "platform/hosts/start_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "packs/art_pack_in_parallel.h"
#include "packs/text/ascii_case.h"
#include "platform/services/dos.h"

namespace platform {

namespace {

// Extensions that say a file is meant as an archive: one that no format
// recognises is then refused rather than shown as art.
bool archiveExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = AsciiLower(name.substr(dot + 1));
    for (const char* known : {"zip", "lzh", "lha", "rar", "7z", "tar", "tgz", "tbz", "txz", "gz", "bz2", "xz", "zst",
                              "cab", "arj"})
        if (ext == known) return true;
    return false;
}

// The extensions the viewer's menu lists art under (its two lists): a file
// of one is art, whatever its first bytes look like, as the menu shows it.
bool artExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    const std::string ext = AsciiLower(name.substr(dot + 1));
    return ext == "ans" || ext == "lit";
}

std::string cannot(const std::string& operand, const std::string& why) {
    return "cannot open '" + PrintableBytes(operand) + "': " + why;
}

// Whether a file can be made in `folder`, found by making one and removing
// it: permissions, a read-only mount and a file system that takes no files
// (/proc) all answer so, also for root.
bool canMakeFilesIn(const std::string& folder, std::string& error, const std::string& shownAs = "") {
    std::string probe = folder + (folder.back() == '/' ? "" : "/") + ".vanto-write-test-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        const int why = errno;
        error = "cannot write in " + (shownAs.empty() ? "'" + PrintableBytes(folder) + "'" : shownAs) + ": " +
                (why == ENOENT ? std::string("no file can be made there") : std::strerror(why));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// The art file named is shown under its DOS name, in the list of that name's
// extension.
void highlightByDosName(StartPlace& place) {
    const std::optional<DosNames> names = ReadDosNames(place.directory);
    const std::string* dosName = names ? names->dosName(place.highlight) : nullptr;
    if (!dosName) return;  // a hidden file: not listed, the menu starts at the top
    const size_t dot = dosName->rfind('.');
    const std::string pattern = "*." + (dot == std::string::npos ? std::string() : dosName->substr(dot + 1));
    size_t position = 0;
    for (const DosNames::Entry& entry : names->entries()) {
        if (MatchesSearchPattern(pattern, entry.dosName)) ++position;
        if (&entry.dosName == dosName) break;
    }
    place.listPosition = position;
    place.highlight = *dosName;
}

}  // namespace

bool CanWriteInCurrentDirectory(std::string& error) {
    std::string name(4096, '\0');
    const bool named = getcwd(name.data(), name.size()) != nullptr;
    name.resize(named ? std::strlen(name.c_str()) : 0);
    return canMakeFilesIn(".", error, "the current directory" + (named ? " '" + PrintableBytes(name) + "'" : ""));
}

StartPlace PackStartPlace(const std::string& operand, const ArtPack::Result& opened) {
    StartPlace place;
    place.directory = PackDirectory(opened.pack, operand.substr(operand.rfind('/') + 1));
    place.leftOut = opened.leftOut;
    return place;
}

std::optional<StartPlace> ResolveStartPlace(const std::string& operand, PlaceKinds kinds, std::string& error,
                                            int* failureStatus, int packThreads) {
    if (failureStatus) *failureStatus = 2;
    StartPlace place;
    struct stat info {};
    if (operand.empty() || stat(operand.c_str(), &info) != 0) {
        error = cannot(operand, operand.empty() ? std::strerror(ENOENT) : std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = opendir(operand.c_str());
        if (!dir || access(operand.c_str(), X_OK) != 0) {
            error = cannot(operand, std::strerror(errno));
            if (dir) closedir(dir);
            return std::nullopt;
        }
        closedir(dir);
        if (kinds == PlaceKinds::WritableDirectory && !canMakeFilesIn(operand, error)) return std::nullopt;
        place.directory = FolderDirectory(operand);
        return place;
    }
    if (kinds != PlaceKinds::ArtPlaces) {
        error = cannot(operand, std::strerror(ENOTDIR));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = cannot(operand, "not a directory, an art file or an art pack");
        return std::nullopt;
    }
    ArtPack::Result pack;
    if (!artExtension(operand)) pack = OpenArtPackInParallel(operand, packThreads);
    switch (pack.outcome) {
        case ArtPack::Outcome::Opened:
            return PackStartPlace(operand, pack);
        case ArtPack::Outcome::NoReader:
            if (failureStatus) *failureStatus = kNoPackReaderStatus;
            [[fallthrough]];
        case ArtPack::Outcome::Refused:
            error = cannot(operand, pack.error);
            return std::nullopt;
        case ArtPack::Outcome::NotArchive:
            break;
    }
    if (archiveExtension(operand)) {
        error = cannot(operand, "not an archive of a kind that can be read, or damaged beyond recognition");
        return std::nullopt;
    }
    const size_t slash = operand.rfind('/');
    place.directory = FolderDirectory(slash == std::string::npos ? "" : operand.substr(0, slash + 1));
    place.highlight = slash == std::string::npos ? operand : operand.substr(slash + 1);
    highlightByDosName(place);
    return place;
}

}  // namespace platform
