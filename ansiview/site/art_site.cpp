/*
 * Reads the --site command line and builds a static site from one folder or art pack. RunArtSite
 * checks the whole command line before makeSite touches the disk. makeSite then lists the art on a
 * headless PC, writes the raw files, has the pictures drawn, adds the download, and writes the
 * pages last, since they are made from the filled SiteContent. Everything goes into a building
 * folder that takes the place of OUT only at the commit, so an early return leaves OUT as it was.
 */
#include "ansiview/site/art_site.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "ansiview/pictures/available_cores.h"
#include "ansiview/site/kit_files.h"
#include "ansiview/site/site_content.h"
#include "ansiview/site/site_folder.h"
#include "ansiview/site/site_pages.h"
#include "ansiview/site/stored_zip.h"
#include "ansiview/site/web_text.h"
#include "ansiview/viewer.h"
#include "packs/sauce_record.h"
#include "packs/text/ascii_case.h"
#include "platform/devices/stop_signals.h"
#include "platform/hosts/session.h"
#include "platform/hosts/start_place.h"
#include "platform/services/dos.h"

namespace platform {

namespace {

// An option not given stays nullopt, which differs from one given an empty value; RunArtSite also
// uses this to refuse an option given twice.
struct SiteRequest {
    std::optional<std::string> out, ext, applyTo, operand;
    bool lf = false;  // --lf: LF ends the art files' lines
};

int usageError(const ProgramDescription& program, const std::string& line) {
    std::cerr << program.name << ": " << line << "\n"
              << "Try '" << program.name << " --help' for more information." << std::endl;
    return 2;
}

// "--site=out" gives "--site"; without a '=' find returns npos and the whole argument is the name.
std::string optionName(const std::string& arg) { return arg.substr(0, arg.find('=')); }

// An address as a mailto: link takes it: a local part and a domain, no
// space or control character.
bool isMailAddress(const std::string& address) {
    // Exactly one '@' with something on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
    const size_t at = address.find('@');
    if (at == 0 || at == std::string::npos || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    // '?', '&' and '#' would start or split the other parts of a mailto: link, and the quote and
    // angle brackets have a meaning in HTML.
    for (unsigned char c : address)
        if (c <= 32 || c == 127 || c == '<' || c == '>' || c == '"' || c == '?' || c == '&' || c == '#') return false;
    return ValidUtf8(address) == address;
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole path returns; a path that ends
// in a slash gives "".
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The whole file of that real name on the drive, nullopt when it cannot be read.
std::optional<std::string> readFile(const DosDrive& drive, const std::string& name) {
    DosDrive::Opening opening = drive.open(name);
    if (!opening.file) return std::nullopt;
    std::string bytes;
    uint8_t part[1 << 16];
    while (true) {
        // A count of 0 is the end of the file. An error part way drops what was read, so a caller
        // gets the whole file or nothing.
        const DriveFile::Read read = opening.file->read(part, sizeof part);
        if (read.dosError != 0) return std::nullopt;
        if (read.count == 0) return bytes;
        bytes.append(reinterpret_cast<const char*>(part), read.count);
    }
}

std::string writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the stream is tested, so that a failure to write out the last buffered bytes
    // is reported too.
    out.close();
    return out ? "" : "cannot write " + path + ": " + std::strerror(errno);
}

std::optional<SauceRecord> recordOf(std::string_view bytes) { return ReadSauceRecord(SauceTailOf(bytes)); }

// The names at the site's top that are its own.
bool isSiteName(const std::string& name) {
    // The download lies at the top beside these, so makeSite puts "pack-" before a name found
    // here: a pack called KIT becomes pack-KIT and does not collide with the kit's folder.
    for (const char* own : {"index.html", "index.json", "sitemap.xml", "site.css", "cover.png", "cover@2x.png", "kit",
                            "art", "files", "pictures", "thumbs"})
        if (SameIgnoringAsciiCase(name, own)) return true;
    return false;
}

// How far the drawing is, on a terminal.
class Progress {
public:
    // Descriptor 2 is standard error: with it sent to a file or a pipe, nothing of the progress is
    // written.
    Progress(const std::string& program, size_t total) : program_(program), total_(total), shown_(isatty(2)) {}
    // Said again at each whole percent, not at each file.
    void update(size_t done) {
        // Whole percents, rounded down: of 300 files, 1 and 2 done are still 0%, and the line
        // changes at 3. No files at all count as 100%.
        const size_t percent = total_ ? done * 100 / total_ : 100;
        if (!shown_ || percent == said_) return;
        said_ = percent;
        std::cerr << "\r" << program_ << ": drawing " << done << " of " << total_ << " files (" << percent << "%)"
                  << std::flush;
    }
    void end() {
        // Back to the line's start and clear it, so that the next message does not stand behind
        // the old count.
        if (shown_) std::cerr << "\r\033[K" << std::flush;
    }

private:
    std::string program_;
    size_t total_;
    bool shown_;
    // No percent has this value, so the first update is shown even at 0%.
    size_t said_ = SIZE_MAX;
};

// Up to folder->begin nothing is made on disk. The optional folder owns the building folder after
// that, and its destructor removes it on every return before the commit has succeeded. The caller
// has checked that operand and out are set.
int makeSite(const ProgramDescription& program, const SiteRequest& request) {
    const std::string& operand = *request.operand;
    std::string error;
    std::optional<SiteFolder> folder = SiteFolder::Prepare(*request.out, error);
    if (!folder) {
        std::cerr << program.name << ": " << error << "; nothing written" << std::endl;
        return 2;
    }
    // The status when the place cannot be resolved; ResolveStartPlace may put another in it.
    int failure = 2;
    std::optional<StartPlace> place =
        ResolveStartPlace(operand, PlaceKinds::ArtPlaces, error, &failure, AvailableCores());
    if (!place) {
        std::cerr << program.name << ": " << error << std::endl;
        return failure;
    }
    // A place that comes with a highlighted entry is refused: the site needs a whole folder or
    // pack.
    if (!place->highlight.empty()) {
        std::cerr << program.name << ": cannot open '" << PrintableBytes(operand) << "': not a folder or an art pack"
                  << std::endl;
        return 2;
    }
    CurrentDirectory& directory = place->directory;
    directory.lfEndsLines = request.lf;
    const DosDrive& drive = directory.mounted();
    const bool pack = drive.isPack();
    std::optional<DosNames> names = ReadDosNames(directory);
    if (!names) {
        std::cerr << program.name << ": cannot read '" << PrintableBytes(operand) << "'" << std::endl;
        return 2;
    }
    // Set before the directory is copied into the run below, so that the copy carries this listing
    // too.
    directory.listing = std::make_shared<const DosNames>(*names);
    // The files the menu lists under ANS and LIT, and under EXT.
    std::vector<std::string> extensions = {"ANS", "LIT"};
    if (request.ext) extensions.push_back(*request.ext);
    std::vector<std::string> listed;
    HeadlessRun run;
    run.directory = directory;
    // A stop signal during the listing ends the run, its status says.
    constexpr int kStoppedBySignal = 128;
    // The lambda fills listed through its reference, and the list is complete when the call
    // returns.
    const int listing = RunOnHeadlessPc(
        [&] {
            // The first listing of a name wins, whatever its case. With --ext ANS the same names
            // come twice and are kept once, in the order ANS, LIT, EXT.
            std::set<std::string> seen;
            for (const std::string& ext : extensions)
                for (const std::string& name : ansiview::ListedArtFiles(ext))
                    if (seen.insert(AsciiUpper(name)).second) listed.push_back(name);
        },
        std::move(run));
    // By the shell's custom a run ended by a signal has status 128 plus its number, so Ctrl+C
    // gives 130.
    if (listing > kStoppedBySignal) return listing;

    // Ctrl+C (or a stop signal) ends the site in order: what was made of it
    // goes, and OUT is as it was.
    const StopSignalScope stopSignals;
    // From here there is something on disk to take away, which is why the stop signals are caught
    // before it.
    if (!folder->begin(error)) {
        std::cerr << program.name << ": " << error << std::endl;
        return 1;
    }
    const std::string top = folder->building();
    auto cannotWrite = [&](const std::string& why) {
        std::cerr << program.name << ": cannot write the site '" << PrintableBytes(*request.out) << "': " << why
                  << std::endl;
        return 1;
    };


    SiteContent site;
    if (pack) {
        site.name = baseName(operand);
    } else {
        char real[PATH_MAX];
        // realpath gives "." or "packs/" the folder's true name. The root folder has none, hence
        // "art".
        site.name = ::realpath(operand.c_str(), real) ? baseName(real) : baseName(operand);
        if (site.name.empty()) site.name = "art";
    }
    site.applyTo = request.applyTo.value_or("");
    const std::string kit = KitWebFolder();
    site.hasKit = !kit.empty();

    std::set<std::string> webNames;  // upper case: one name on any web host
    // Tries wanted, then numbers from 2 before the extension until the insert succeeds: after
    // LOGO.ANS, logo.ans becomes logo-2.ans. A name with no dot, or only a leading one, has the
    // number at its end.
    auto uniqueWebName = [&](const std::string& wanted) {
        std::string name = wanted;
        for (int n = 2; !webNames.insert(AsciiUpper(name)).second; ++n) {
            const size_t dot = wanted.rfind('.');
            name = dot == std::string::npos || dot == 0 ? wanted + "-" + std::to_string(n)
                                                        : wanted.substr(0, dot) + "-" + std::to_string(n) + wanted.substr(dot);
        }
        return name;
    };

    for (const char* part : {"/art", "/files", "/pictures", "/thumbs"})
        if (::mkdir((top + part).c_str(), 0755) != 0) return cannotWrite(std::strerror(errno));

    std::vector<ZipEntry> folderZip;
    for (const std::string& dosName : listed) {
        SiteFile file;
        file.dosName = dosName;
        // The DOS name serves for the listing and the drawing, the real name for opening the file.
        const std::string* real = names->realName(dosName);
        file.realName = real ? *real : dosName;
        std::optional<std::string> read = readFile(drive, file.realName);
        std::string bytes = read ? std::move(*read) : std::string();
        // A file that cannot be read stays in the site with its reason, but has no raw copy, no
        // picture job and no page.
        file.hasBytes = read.has_value();
        if (!file.hasBytes) file.pictures.reason = "it cannot be read";
        file.size = bytes.size();
        file.record = recordOf(bytes);
        // The real name is kept where it is fit for the web; otherwise one is made from the DOS
        // name.
        file.webName = uniqueWebName(IsWebFileName(file.realName) ? file.realName : WebFileName(dosName));
        if (file.hasBytes) {
            const std::string why = writeFile(top + "/" + RawPath(file), bytes);
            if (!why.empty()) return cannotWrite(why);
            // The bytes are moved away here, so the size, the record and the raw copy must come
            // first. A pack needs no ZIP, as it is copied itself.
            if (!pack) folderZip.push_back({file.realName, std::move(bytes)});
        }
        site.files.push_back(std::move(file));
    }
    // The pack's members that could not be decoded, where the menu would
    // list them: each is said once, and listed without a page.
    for (const ArtPack::LeftOut& missing : place->leftOut) {
        std::cerr << program.name << ": " << PrintableBytes(operand) << ": left out " << missing.name << ": "
                  << missing.reason << std::endl;
        // A member's name may have folders before it, and the comparisons below need the last part
        // alone.
        const std::string name = baseName(missing.name);
        bool matches = false;
        for (const std::string& ext : extensions) matches = matches || MatchesSearchExtension(ext, name);
        bool already = false;
        for (const SiteFile& file : site.files) already = already || SameIgnoringAsciiCase(file.realName, name);
        // Members of other extensions, and those already in the grid, have had their message above
        // and get no second entry.
        if (!matches || already) continue;
        SiteFile file;
        file.dosName = name;
        file.realName = name;
        file.webName = uniqueWebName(WebFileName(name));
        file.hasBytes = false;
        file.pictures.reason = missing.reason;
        site.files.push_back(std::move(file));
    }

    // The pictures: every file with bytes, and the cover.
    std::vector<SitePictureJob> jobs;
    // For each job the index of its file, as files without bytes are skipped. With files 0, 1 and
    // 2 and no bytes in 1, it holds 0 and 2, so pictures[1] belongs to files[2].
    std::vector<size_t> jobFile;
    for (size_t i = 0; i < site.files.size(); ++i) {
        const SiteFile& file = site.files[i];
        if (!file.hasBytes) continue;
        jobs.push_back({file.dosName, file.realName, top + "/" + TallPath(file), top + "/" + Tall2xPath(file),
                        top + "/" + ThumbnailPath(file)});
        jobFile.push_back(i);
    }
    const std::string* diz = names->realName("FILE_ID.DIZ");
    if (diz) {
        // The cover's job goes in last, after the files' jobs, and has no entry in jobFile. It
        // asks for no thumbnail.
        jobs.push_back({"FILE_ID.DIZ", *diz, top + "/" + kCoverPath, top + "/" + kCover2xPath, ""});
        if (!pack)
            if (std::optional<std::string> bytes = readFile(drive, *diz)) folderZip.push_back({*diz, std::move(*bytes)});
    }
    Progress progress(program.name, jobs.size());
    size_t done = 0;
    progress.update(0);
    // The callback ignores its argument and counts the calls, so the progress does not depend on
    // which job is done.
    const std::vector<SitePictures> pictures =
        MakeSitePictures(directory, jobs, program.name + " " + ProjectVersion(), [&](size_t) { progress.update(++done); });
    progress.end();
    // Asked before the pictures are used: after a stop signal the run ends with its status and the
    // building folder goes.
    if (const int status = StopSignalStatus()) return status;
    for (size_t j = 0; j < jobFile.size(); ++j) site.files[jobFile[j]].pictures = pictures[j];
    // The last job was the cover's, so its pictures are the last.
    if (diz) site.cover = pictures.back();
    for (const SiteFile& file : site.files)
        if (file.hasBytes && !file.pictures.drawn)
            std::cerr << program.name << ": " << PrintableBytes(file.realName) << ": not drawn: " << file.pictures.reason
                      << std::endl;

    // The pack beside the pages, or the folder's art as one.
    if (pack) {
        std::string name = IsWebFileName(site.name) ? site.name : WebFileName(site.name);
        if (isSiteName(name)) name = "pack-" + name;
        std::error_code copyError;
        // The pack is copied as it is, not packed anew. With the error code a failure comes back
        // here instead of as an exception.
        std::filesystem::copy_file(operand, top + "/" + name, copyError);
        if (copyError) return cannotWrite(copyError.message());
        site.download = name;
    } else if (!folderZip.empty()) {
        std::string name = WebFileName(site.name) + ".zip";
        if (isSiteName(name)) name = "pack-" + name;
        const std::string why = writeFile(top + "/" + name, StoredZip(folderZip));
        if (!why.empty()) return cannotWrite(why);
        site.download = name;
    }
    // Without a download the kit is left out too. This is settled before the pages are made from
    // site.
    if (site.download.empty()) site.hasKit = false;

    // From here why holds the first failure, and each later step runs only while it is empty, so
    // the commit is not reached after a failed write.
    std::string why = writeFile(top + "/index.html", IndexPage(site));
    for (size_t i = 0; i < site.files.size() && why.empty(); ++i)
        if (site.files[i].hasBytes) why = writeFile(top + "/" + PagePath(site.files[i]), FilePage(site, i));
    if (why.empty()) why = writeFile(top + "/index.json", IndexJson(site));
    if (why.empty()) why = writeFile(top + "/sitemap.xml", Sitemap(site));
    if (why.empty()) why = writeFile(top + "/site.css", SiteStyle());
    if (why.empty() && site.hasKit) why = CopyKitPage(kit, top + "/kit", site.applyTo);
    // The last look at the signals before OUT changes: a stop up to here leaves the old site in
    // place.
    if (const int status = StopSignalStatus()) return status;
    if (why.empty()) why = folder->commit();
    if (!why.empty()) return cannotWrite(why);
    // A missing kit is only mentioned; the site is already in place and the status stays 0.
    if (kit.empty())
        std::cerr << program.name << ": the site has no kit/: this ansiview was built without the page's files"
                  << std::endl;
    return 0;
}

}  // namespace

// Looks no further than the first argument that is no option: "--lf --site out pack.zip" is a
// site, "pack.zip --site out" is not.
bool NamesArtSite(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--" || arg.empty() || arg[0] != '-') return false;
        if (optionName(arg) == "--site") return true;
    }
    return false;
}

// Call it only after NamesArtSite has said yes, since makeSite reads request.out without a test.
int RunArtSite(int argc, char** argv, const ProgramDescription& program) {
    // A write to a closed pipe then fails with an error instead of ending the process, which would
    // leave the building folder behind.
    std::signal(SIGPIPE, SIG_IGN);
    SiteRequest request;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" counts as a PLACE. The first PLACE ends the options, so a "--lf" after it is
        // refused as a second PLACE.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (request.operand) return usageError(program, "one PLACE only, not also '" + PrintableBytes(arg) + "'");
            request.operand = arg;
            optionsEnded = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string name = optionName(arg);
        if (arg == "--lf") {
            request.lf = true;
            continue;
        }
        if (name != "--site" && name != "--ext" && name != "--apply-to")
            return usageError(program, "unknown option '" + PrintableBytes(arg) + "' for --site");
        std::string value;
        // Both forms are taken: "--site=out" has its value after the '=', "--site out" in the next
        // argument, which is used up here.
        if (name != arg) value = arg.substr(name.size() + 1);
        else if (i + 1 < argc) value = argv[++i];
        else return usageError(program, "option '" + name + "' needs a value");
        // A reference to the option's own field, so that one test and one assignment serve all
        // three.
        std::optional<std::string>& slot = name == "--site" ? request.out : name == "--ext" ? request.ext : request.applyTo;
        if (slot) return usageError(program, "option '" + name + "' once");
        if (name == "--site" && value.empty()) return usageError(program, "option '--site' needs a folder name");
        if (name == "--ext") {
            // The length is counted in bytes, so a UTF-8 letter outside ASCII takes two or three
            // of them.
            bool plain = !value.empty() && value.size() <= 3;
            for (unsigned char c : value) plain = plain && c > 32 && c != '/' && c != '.' && c != 127;
            if (!plain)
                return usageError(program, "--ext must be one to three characters (no '.', '/' or space), not '" +
                                               PrintableBytes(value) + "'");
        }
        // An empty address fails here as well, so an empty applyTo in the site can only mean that
        // none was given.
        if (name == "--apply-to" && !isMailAddress(value))
            return usageError(program, "--apply-to must be an e-mail address, not '" + PrintableBytes(value) + "'");
        slot = value;
    }
    if (!request.operand) return usageError(program, "--site needs a PLACE");
    return makeSite(program, request);
}

std::string ArtSiteHelp() {
    return "A web site, with no window:\n"
           "  --site OUT [--ext EXT] [--apply-to ADDRESS] [--lf] PLACE\n"
           "             a static site of PLACE (a folder or a pack) in the folder OUT: its\n"
           "             page with FILE_ID.DIZ, credits, the pack to download and a grid of\n"
           "             the ANS and LIT files (and EXT's), a page for each file with its\n"
           "             whole picture and SAUCE record, the kit's own page in kit/ (with\n"
           "             ADDRESS, joinform's page offers to send APPLY.TXT there by e-mail),\n"
           "             index.json and sitemap.xml. OUT must be missing, empty or a site\n"
           "             ansiview made, which is replaced whole.\n";
}

}  // namespace platform
