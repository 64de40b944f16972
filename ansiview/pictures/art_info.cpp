// The files are listed as the menu lists them, on a headless PC; each one's
// record is then read from its last bytes: a folder's file from the disk,
// a pack member's from the bytes the pack decoded.
#include "ansiview/pictures/art_info.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "ansiview/pictures/pack_operand.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "packs/sauce_record.h"
#include "packs/text/ascii_case.h"
#include "packs/text/member_name_text.h"
#include "platform/hosts/session.h"
#include "platform/hosts/start_place.h"
#include "platform/services/dos.h"
#include "platform/services/dos_names.h"
#include "platform/services/running_pc.h"

namespace platform {

namespace {

// Answers the `--info` command line by turning each PLACE into text on standard output. RunArtInfo
// parses the arguments into an InfoRequest, then takes the places one at a time: filesOf opens the
// place, lists its names and gathers an ArtFileInfo for each file, block or jsonLine renders it,
// and printed writes the place's text in one go. Errors go to standard error, so the output holds
// only results. A place that cannot be opened changes the exit status but does not stop the
// others, while a failed write ends the run.
struct InfoRequest {
    bool json = false;
    std::string ext = "ANS";
    std::vector<std::string> places;
};

// One art file of a place, as --info tells it.
struct ArtFileInfo {
    // dosName comes from the listing; realName is the key the drive is asked with, and equals
    // dosName when the listing knows no other.
    std::string dosName, realName;
    uint64_t size = 0;
    // Empty when the drive finds no record: block then says so in words, and jsonLine leaves out
    // the record's keys.
    std::optional<SauceRecord> record;
};

// Hands back the exit status 2, so that a caller can report and return in one statement.
int usageError(const ProgramDescription& program, const std::string& line) {
    std::cerr << program.name << ": " << line << "\n"
              << "Try '" << program.name << " --help' for more information." << std::endl;
    return 2;
}

// Only what follows the last dot counts: "A.B.ANS" gives "ANS". A name with no dot, or with one at
// its end, gives an empty string.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The names the menu lists for `ext` in `directory`, and the directory's
// DOS names they are of.
std::vector<std::string> listedFiles(const CurrentDirectory& directory, const std::string& ext,
                                     std::shared_ptr<const DosNames>& listing) {
    std::vector<std::string> names;
    HeadlessRun run;
    run.directory = directory;
    // The DOS names are copied out when the run ends, because filesOf needs them afterwards to
    // find the real names.
    run.after = [&listing](Machine&) { listing = std::make_shared<const DosNames>(Services().dos.names); };
    RunOnHeadlessPc(
        [&] {
            // The menu's list: the first of the names its search gives.
            names = ansiview::ListedArtFiles(ext);
            // A long listing is cut, not refused: the names past the menu's limit are dropped
            // without a message. A file asked for by name is put back by filesOf.
            if (names.size() > static_cast<size_t>(ansiview::kFileListSize)) names.resize(ansiview::kFileListSize);
        },
        std::move(run));
    return names;
}

// The files of one PLACE; nullopt (the reason said) when it cannot be opened.
std::optional<std::vector<ArtFileInfo>> filesOf(const ProgramDescription& program,
                                                const std::string& operand, const std::string& ext) {
    // Returns nullopt itself, so that each failure below is a single return with its reason.
    auto cannot = [&](const std::string& why) {
        std::cerr << program.name << ": cannot open '" << PrintableBytes(operand) << "': " << why << std::endl;
        return std::nullopt;
    };
    // packPath is empty unless the operand has the form PACK:NAME; the operand is then resolved
    // whole, as a folder, a pack or a single file.
    const auto [packPath, member] = SplitPackOperand(operand);
    std::string error;
    auto place = ResolveStartPlace(packPath.empty() ? operand : packPath, PlaceKinds::ArtPlaces, error);
    if (!place) {
        std::cerr << program.name << ": " << error << std::endl;
        return std::nullopt;
    }
    const DosDrive& drive = place->directory.mounted();
    if (!packPath.empty() && !drive.isPack()) return cannot("'" + PrintableBytes(packPath) + "' is not an art pack");
    // Said before the member is looked up, so that someone who names a member the pack had to
    // leave out reads the reason ahead of "lists no such file". With a member named, only those
    // with its base name are reported.
    for (const ArtPack::LeftOut& missing : place->leftOut)
        if (member.empty() || SameIgnoringAsciiCase(baseName(missing.name), member))
            std::cerr << program.name << ": " << PrintableBytes(packPath.empty() ? operand : packPath) << ": left out "
                      << missing.name << ": " << missing.reason << std::endl;

    // A member is looked for among all the pack's files, by its real name
    // or its DOS name, as --export finds it.
    std::string one = place->highlight;
    if (!member.empty()) {
        const std::optional<std::string> listed = ListedDosName(place->directory, member);
        if (!listed) return cannot("the pack lists no such file");
        one = *listed;
    }
    std::shared_ptr<const DosNames> listing;
    // A single file is searched for by its own extension, whatever --ext says: LOGO.ICE is found
    // under "*.ICE" though the default is ANS. The run is needed even for one file, since it also
    // supplies the listing that leads to the real name.
    std::vector<std::string> names = listedFiles(place->directory, one.empty() ? ext : extensionOf(one), listing);
    if (!one.empty()) {
        std::vector<std::string> named;
        // The comparison ignores ASCII case, and the name kept is the one spelled as in the
        // listing, which is the spelling the real name is looked up by below.
        for (const std::string& name : names)
            if (SameIgnoringAsciiCase(name, one)) named = {name};
        // A file beyond the list's first names is told all the same.
        if (named.empty()) named = {one};
        names = std::move(named);
    }

    std::vector<ArtFileInfo> files;
    for (const std::string& name : names) {
        ArtFileInfo file;
        file.dosName = name;
        const std::string* real = listing ? listing->realName(name) : nullptr;
        file.realName = real ? *real : name;
        const std::optional<uint64_t> size = drive.fileSize(file.realName);
        if (!size) continue;  // gone since it was listed
        file.size = *size;
        file.record = drive.sauceRecord(file.realName);
        files.push_back(std::move(file));
    }
    // May be empty, which is not a failure: a folder with no matching files adds nothing to the
    // exit status.
    return files;
}

// Bytes from 0x80 up are copied as they are, so the text must already be UTF-8 for the result to
// be valid JSON.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative, pass the test for control
        // characters and be escaped by mistake.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

std::string jsonLine(const ArtFileInfo& file) {
    std::string out = "{";
    auto key = [&](const char* name) {
        // More than the opening brace means a key is already there. The comma is thus decided when
        // a key is written, and fields left out leave no stray commas.
        if (out.size() > 1) out += ',';
        appendJsonString(out, name);
        out += ':';
    };
    auto text = [&](const char* name, const std::string& value) {
        if (value.empty()) return;
        key(name);
        appendJsonString(out, value);
    };
    // Zero counts as "not given" unless evenZero is set. It is set for the size, and for the two
    // types, where 0 is a real value ("none", "ASCII"); a datatype key therefore shows that the
    // file has a record.
    auto number = [&](const char* name, uint64_t value, bool evenZero = false) {
        if (value == 0 && !evenZero) return;
        key(name);
        out += std::to_string(value);
    };
    // A real name that is not UTF-8 is read as code page 437, as a title shows it.
    text("name", NameAsUtf8(file.realName));
    text("dos_name", file.dosName);
    number("size", file.size, true);
    if (const auto& r = file.record) {
        text("title", r->title);
        text("author", r->author);
        text("group", r->group);
        text("date", r->date);
        number("datatype", r->dataType, true);
        number("filetype", r->fileType, true);
        number("tinfo1", r->tInfo1);
        number("tinfo2", r->tInfo2);
        number("tinfo3", r->tInfo3);
        number("tinfo4", r->tInfo4);
        number("flags", r->flags);
        text("font", r->font);
        if (!r->comments.empty()) {
            key("comments");
            out += '[';
            for (size_t i = 0; i < r->comments.size(); ++i) {
                if (i) out += ',';
                // Blank comment lines stay in the list as empty strings, so that the record's line
                // order and spacing survive.
                appendJsonString(out, r->comments[i]);
            }
            out += ']';
        }
    }
    // The newline ends the object's line; those inside the texts were escaped, so one line is one
    // object.
    return out + "}\n";
}

// The record's kinds of data, and of character files, by their numbers.
const char* dataTypeName(uint8_t type) {
    // The position in the table is the record's number, so the order must not change. Numbers from
    // 9 up give nullptr, and block then prints the number alone.
    static constexpr const char* kNames[] = {"none",       "character", "bitmap",  "vector",    "audio",
                                             "binary text", "XBin",      "archive", "executable"};
    return type < std::size(kNames) ? kNames[type] : nullptr;
}
const char* characterFileTypeName(uint8_t type) {
    // Indexed by file type, and meaningful for character data only; block asks for a name in no
    // other case.
    static constexpr const char* kNames[] = {"ASCII", "ANSi",   "ANSiMation", "RIP script", "PCBoard",
                                             "Avatar", "HTML", "source",     "TundraDraw"};
    return type < std::size(kNames) ? kNames[type] : nullptr;
}
constexpr uint8_t kCharacterData = 1, kBinaryText = 5;

// The flags of a character or binary-text file, spelled out.
std::string flagsSpelledOut(const SauceRecord& r) {
    // The number comes first and stays even when nothing can be said of it. With iceColours()
    // true, letterSpacing() 1 and aspectRatio() 2, " (iCE colours, 8-dot letters, square dots)"
    // follows it.
    std::string out = std::to_string(r.flags);
    if (r.dataType != kCharacterData && r.dataType != kBinaryText) return out;
    std::vector<std::string> said;
    if (r.iceColours()) said.push_back("iCE colours");
    if (r.letterSpacing() == 1) said.push_back("8-dot letters");
    if (r.letterSpacing() == 2) said.push_back("9-dot letters");
    if (r.aspectRatio() == 1) said.push_back("stretched (legacy aspect ratio)");
    if (r.aspectRatio() == 2) said.push_back("square dots");
    for (size_t i = 0; i < said.size(); ++i) out += (i ? ", " : " (") + said[i];
    // The opening bracket came with the first item, so it is closed only if there was one.
    return said.empty() ? out : out + ")";
}

std::string block(const ArtFileInfo& file) {
    std::string out = file.dosName + "\n";
    auto line = [&](const char* label, const std::string& value) {
        if (value.empty()) return;
        out += "  ";
        out += label;
        // Pads the label to 12 columns: "Name:" gets 7 spaces, "Data type:" gets 2. A label must
        // not be longer than 12, as the unsigned subtraction would wrap to a huge count.
        out += std::string(12 - std::strlen(label), ' ') + value + "\n";
    };
    line("Name:", PrintableBytes(file.realName));
    line("Size:", std::to_string(file.size) + " bytes");
    if (!file.record) {
        out += "  (no SAUCE record)\n";
        return out;
    }
    const SauceRecord& r = *file.record;
    line("Title:", r.title);
    line("Author:", r.author);
    line("Group:", r.group);
    // Turns CCYYMMDD into dashes, "19960401" into "1996-04-01". A date that is not empty must have
    // its eight characters: substr throws when it starts past the end.
    if (!r.date.empty()) line("Date:", r.date.substr(0, 4) + "-" + r.date.substr(4, 2) + "-" + r.date.substr(6, 2));
    const char* dataName = dataTypeName(r.dataType);
    line("Data type:", std::to_string(r.dataType) + (dataName ? std::string(" (") + dataName + ")" : ""));
    const char* fileName = r.dataType == kCharacterData ? characterFileTypeName(r.fileType) : nullptr;
    line("File type:", std::to_string(r.fileType) + (fileName ? std::string(" (") + fileName + ")" : ""));
    // A character file's first two are its width and its lines.
    const bool sized = r.dataType == kCharacterData && r.fileType <= 8 && r.fileType != 3 && r.fileType != 6 && r.fileType != 7;
    // Zero is taken as not given. The units are left off for RIP script, HTML and source (3, 6 and
    // 7), and for file types above 8.
    if (r.tInfo1) line("TInfo1:", std::to_string(r.tInfo1) + (sized ? " (characters wide)" : ""));
    if (r.tInfo2) line("TInfo2:", std::to_string(r.tInfo2) + (sized ? " (lines)" : ""));
    if (r.tInfo3) line("TInfo3:", std::to_string(r.tInfo3));
    if (r.tInfo4) line("TInfo4:", std::to_string(r.tInfo4));
    if (r.flags) line("Flags:", flagsSpelledOut(r));
    line("Font:", r.font);
    if (!r.comments.empty()) {
        out += "  Comments:\n";
        for (const std::string& comment : r.comments) out += "    " + comment + "\n";
    }
    return out;
}

// Writes `text` to standard output; false (said in one line) when it fails.
bool printed(const ProgramDescription& program, const std::string& text) {
    // write may take only part of the text, so the loop goes on from what was taken. Empty text
    // makes no call and counts as printed.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A closed pipe arrives here as EPIPE, since RunArtInfo ignores the signal. A return of 0
        // sets no errno, hence EIO, and must end the loop or it could spin for ever.
        if (n <= 0) {
            std::cerr << program.name << ": cannot write to standard output: " << std::strerror(n < 0 ? errno : EIO)
                      << std::endl;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool NamesArtInfo(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--" || arg.empty() || arg[0] != '-') return false;
        // --json alone is claimed too, so that RunArtInfo can say that it goes with --info.
        if (arg == "--info" || arg == "--json") return true;
    }
    return false;
}

int RunArtInfo(int argc, char** argv, const ProgramDescription& program) {
    // A reader of the lines that went away (`| head`) is said once, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    InfoRequest request;
    bool info = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first operand ends the options: in "--info ART --json" the last word is a second
        // PLACE. A lone "-" and an empty argument are operands as well.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            request.places.push_back(arg);
            optionsEnded = true;  // options come before the operands
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "--version") {
            // Laid out like main's own argv, with the null at the end, and holding just this
            // option; the other arguments are dropped.
            char* plain[] = {argv[0], argv[i], nullptr};
            return RunCommandLine(2, plain, program);
        } else if (arg == "--info") {
            info = true;
        } else if (arg == "--json") {
            request.json = true;
        } else if (arg == "--ext" || arg.rfind("--ext=", 0) == 0) {
            // Takes both "--ext ICE" and "--ext=ICE"; 6 is the length of "--ext=". "--ext=" with
            // nothing after it gives an empty extension, which passes the check below.
            std::string value;
            if (arg != "--ext") value = arg.substr(6);
            else if (i + 1 < argc) value = argv[++i];
            else return usageError(program, "option '--ext' needs a value");
            bool plain = value.size() <= 3;
            // Unsigned, so that bytes from 128 up pass as letters; '*' and '?' pass too and reach
            // the directory search as wildcards.
            for (unsigned char c : value) plain = plain && c > 32 && c != '/' && c != '.' && c != 127;
            if (!plain)
                return usageError(program, "--ext must be at most three characters (no '.', '/' or space), not '" +
                                               PrintableBytes(value) + "'");
            request.ext = value;
        } else {
            return usageError(program, "unknown option '" + PrintableBytes(arg) + "' with --info");
        }
    }
    // Checked only after the loop, because --json may come before --info.
    if (!info) return usageError(program, "--json goes with --info");
    if (request.places.empty()) return usageError(program, "--info needs a PLACE");

    int status = 0;
    for (size_t i = 0; i < request.places.size(); ++i) {
        const std::string& place = request.places[i];
        const auto files = filesOf(program, place, request.ext);
        if (!files) {
            status = 2;
            continue;
        }
        std::string out;
        // Several places are told apart as ls tells its folders.
        if (!request.json && request.places.size() > 1) out += (i ? "\n" : "") + PrintableBytes(place) + ":\n";
        // Blank lines separate the blocks: with one place they stand between files only, with
        // several also between the heading and its first file. JSON output gets none, so it can be
        // read line by line.
        for (size_t f = 0; f < files->size(); ++f) {
            if (request.json) out += jsonLine((*files)[f]);
            else out += (f || request.places.size() > 1 ? "\n" : "") + block((*files)[f]);
        }
        // Ends the run at once with 1, even if an earlier place had already set the status to 2.
        if (!printed(program, out)) return 1;
    }
    return status;
}

// Repeats by hand the default extension of InfoRequest and the keys of jsonLine, so a change to
// either belongs here too.
std::string ArtInfoHelp() {
    return "What is known of art files, with no window:\n"
           "  --info [--json] [--ext EXT] PLACE...\n"
           "             for each art file the menu lists for PLACE (a folder or a pack;\n"
           "             EXT as typed in the menu, ANS by default), for an art file, or for\n"
           "             PACK:NAME: its DOS name, real name, size and SAUCE record (title,\n"
           "             author, group, date, types, flags, font, comments), as a block of\n"
           "             lines; --json: one JSON object a line, with the keys name,\n"
           "             dos_name, size, title, author, group, date (CCYYMMDD), datatype,\n"
           "             filetype, tinfo1..tinfo4, flags, font and comments (a list), a\n"
           "             field the record leaves empty left out\n";
}

}  // namespace platform
