#include "ansiview/pictures/art_pictures.h"


#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

#include "ansiview/pictures/pack_operand.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "ansiview/pictures/contact_sheet.h"
#include "ansiview/pictures/available_cores.h"
#include "ansiview/pictures/picture_output.h"
#include "platform/hosts/picture_text.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/desktop/desktop_hosts.h"
#include "platform/hosts/session.h"
#include "platform/hosts/start_place.h"
#include "ansiview/pictures/tall_picture.h"
#include "packs/text/ascii_case.h"
#include "platform/services/dos.h"
#include "platform/services/running_pc.h"

namespace platform {

namespace {

constexpr uint8_t kOverviewMode = 4;

struct ScreenModeName {
    const char* name;
    uint8_t mode;  // the viewer's selector, 1..4
};
constexpr ScreenModeName kScreenModes[] = {{"80x25", 1}, {"80x50", 2}, {"640x480", 3}, {"320x200", kOverviewMode}};

bool isTextMode(uint8_t mode) { return mode <= 2; }

struct PictureRequest {
    enum class Form { None, Export, Sheet } form = Form::None;
    std::string out;
    std::optional<uint8_t> mode;
    std::string modeName;
    bool tall = false;
    bool lf = false;  // --lf: LF ends the art files' lines
    std::optional<int> columns;
    std::optional<std::string> ext;
    std::optional<std::string> operand;
};

constexpr int kMaxColumns = 64;

int usageError(const ProgramDescription& program, const std::string& line) {
    std::cerr << program.name << ": " << line << "\n"
              << "Try '" << program.name << " --help' for more information." << std::endl;
    return 2;
}

bool isPictureOption(const std::string& name) {
    for (const char* option : {"--export", "--sheet", "--mode", "--tall", "--columns", "--ext"})
        if (name == option) return true;
    return false;
}

// The option's name without an "=VALUE".
std::string optionName(const std::string& arg) { return arg.substr(0, arg.find('=')); }

// The names the menu would list for `ext` in `directory`; `title` (when
// given) gets the directory's name as the window's title shows it.
std::vector<std::string> listedFiles(const CurrentDirectory& directory, const std::string& ext,
                                     std::string* title = nullptr,
                                     std::shared_ptr<const DosNames>* listing = nullptr) {
    std::vector<std::string> names;
    HeadlessRun run;
    run.directory = directory;
    run.after = [title, listing](Machine& pc) {
        if (title) *title = pc.subject();
        // The listing the names came from, for the runs that show them.
        if (listing) *listing = std::make_shared<const DosNames>(Services().dos.names);
    };
    RunOnHeadlessPc([&] { names = ansiview::ListedArtFiles(ext); }, std::move(run));
    return names;
}

// The last part of a member's path.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The lines that name the pack's members that are not listed; with a
// `name`, only those of that name.
std::vector<std::string> leftOutLines(const ProgramDescription& program, const std::string& place,
                                      const StartPlace& start, const std::string& name = "") {
    std::vector<std::string> lines;
    for (const ArtPack::LeftOut& missing : start.leftOut)
        if (name.empty() || SameIgnoringAsciiCase(baseName(missing.name), name))
            lines.push_back(program.name + ": " + PrintableBytes(place) + ": left out " + missing.name + ": " +
                            missing.reason);
    return lines;
}

void reportLeftOut(const ProgramDescription& program, const std::string& place, const StartPlace& start,
                   const std::string& name = "") {
    for (const std::string& line : leftOutLines(program, place, start, name)) std::cerr << line << std::endl;
}

// FILE as a directory and the name the viewer opens there: a file of a
// folder, or PACK:NAME, a member of a pack by its DOS name or its own.
struct ArtFile {
    StartPlace place;
    std::string name;
};

// On failure nullopt, the reason said on standard error and `failureStatus`
// the exit status for it (2, or that of a missing pack library).
std::optional<ArtFile> resolveArtFile(const ProgramDescription& program, const std::string& operand,
                                      int& failureStatus) {
    failureStatus = 2;
    auto cannot = [&](const std::string& why) {
        std::cerr << program.name << ": cannot open '" << PrintableBytes(operand) << "': " << why << std::endl;
        return std::nullopt;
    };
    const auto [packPath, member] = SplitPackOperand(operand);
    std::string error;
    auto place = ResolveStartPlace(packPath.empty() ? operand : packPath, PlaceKinds::ArtPlaces, error, &failureStatus);
    if (!place) {
        std::cerr << program.name << ": " << error << std::endl;
        return std::nullopt;
    }
    if (!packPath.empty()) reportLeftOut(program, packPath, *place, member);
    if (packPath.empty()) {
        if (place->directory.mounted().isPack()) return cannot("an art pack: name one of its files as PACK:NAME");
        if (place->highlight.empty()) return cannot(std::strerror(EISDIR));
    } else if (!place->directory.mounted().isPack()) {
        return cannot("'" + PrintableBytes(packPath) + "' is not an art pack");
    }
    // The name as the menu lists it, looked for among all the place's files
    // (not only the menu's first names), by its real name or its DOS name.
    const std::string wanted = packPath.empty() ? place->highlight : member;
    const std::optional<std::string> listed = ListedDosName(place->directory, wanted);
    if (!listed && !packPath.empty()) return cannot("the pack lists no such file");
    return ArtFile{std::move(*place), listed.value_or(wanted)};
}

int exportPicture(const ProgramDescription& program, const PictureRequest& request) {
    int failure = 2;
    auto file = resolveArtFile(program, *request.operand, failure);
    if (!file) return failure;
    const uint8_t mode = request.mode.value_or(1);
    file->place.directory.lfEndsLines = request.lf;
    PictureOutput output;
    int writeError = 0;
    bool lfOnly = false;
    std::vector<uint8_t> bytes;
    const ArtShowing showing =
        ShowArtToEnd(file->place.directory, file->name, mode, request.tall, [&](Machine& pc) {
            // Whose art it is, from the file's record, in the PNG's words.
            const std::vector<PngText> texts =
                PictureTextsOf(pc.artRecord(), program.name + " " + ProjectVersion());
            lfOnly = Services().openArtFileLfOnly;
            if (request.tall) {
                writeError = output.open(request.out);
                if (writeError == 0) writeError = WriteTallPicture(pc, output, texts);
            } else if (!EncodePng(pc.frame(), bytes, texts)) {
                writeError = EIO;
            }
        });
    const std::string shown = PrintableBytes(*request.operand);
    if (showing.status >= 128) return showing.status;  // a stop signal
    if (showing.status != ArtShowing::kAtEnd && showing.status != VideoCard::kTallScreenFullStatus) {
        std::cerr << program.name << ": cannot read '" << shown << "'"
                  << (showing.report.empty() ? "" : ": " + showing.report) << std::endl;
        return 2;
    }
    if (lfOnly) std::cerr << LfOnlyLine(program.name, *request.operand, request.lf) << std::endl;
    if (showing.status == VideoCard::kTallScreenFullStatus)
        std::cerr << program.name << ": " << shown << ": cut at " << VideoCard::kMaxTallRows
                  << " rows; the file goes on below them" << std::endl;
    std::string why;
    if (writeError == 0 && request.tall) writeError = output.commit();
    if (writeError != 0)
        why = std::strerror(writeError);
    else if (!request.tall)
        why = WritePictureFile(request.out, bytes.data(), bytes.size());
    if (!why.empty()) {
        std::cerr << program.name << ": cannot write '" << PrintableBytes(request.out) << "': " << why << std::endl;
        return 1;
    }
    return 0;
}

// With `inShares`, a ZIP that our own reader decodes is only listed here,
// and each worker decodes the members it shows.
int makeSheetOf(const ProgramDescription& program, const PictureRequest& request,
                bool inShares) {
    std::shared_ptr<ArtPackInShares> shares;
    std::optional<StartPlace> place;
    if (inShares)
        if (std::optional<ArtPackInShares> listed = ArtPackInShares::List(*request.operand)) {
            shares = std::make_shared<ArtPackInShares>(std::move(*listed));
            place = PackStartPlace(*request.operand, shares->listed());
        }
    if (!shares) {
        std::string error;
        int failure = 2;
        // The workers are not there yet: the pack is decoded on their cores.
        place = ResolveStartPlace(*request.operand, PlaceKinds::ArtPlaces, error, &failure, AvailableCores());
        if (!place) {
            std::cerr << program.name << ": " << error << std::endl;
            return failure;
        }
    }
    if (!place->highlight.empty()) {
        std::cerr << program.name << ": cannot open '" << PrintableBytes(*request.operand)
                  << "': not a folder or an art pack" << std::endl;
        return 2;
    }
    place->directory.lfEndsLines = request.lf;
    SheetRequest sheet;
    sheet.programName = program.name;
    sheet.out = request.out;
    sheet.mode = request.mode.value_or(kOverviewMode);
    sheet.columns = request.columns.value_or(4);
    sheet.directory = place->directory;
    sheet.ext = request.ext.value_or("ANS");
    sheet.files = listedFiles(place->directory, sheet.ext, &sheet.title, &sheet.directory.listing);
    sheet.place = *request.operand;
    // Said with the pack's other lines: held back with them while a pack in
    // shares may yet be read whole.
    std::string countLine;
    if (sheet.files.size() > static_cast<size_t>(ansiview::kFileListSize))
        countLine = program.name + ": '" + PrintableBytes(*request.operand) + "' has " +
                    std::to_string(sheet.files.size()) + " *." + PrintableBytes(sheet.ext) + " files, more than the " +
                    std::to_string(ansiview::kFileListSize) + " the menu lists: the sheet shows them all";
    // A member the pack could not decode is a file of the sheet too, shown
    // as one that cannot be read (one of a name already listed is not).
    for (const ArtPack::LeftOut& missing : place->leftOut) {
        const std::string name = baseName(missing.name);
        bool listed = false;
        for (const std::string& file : sheet.files) listed = listed || SameIgnoringAsciiCase(file, name);
        if (!listed && MatchesSearchExtension(sheet.ext, name)) sheet.unreadable.push_back(name);
    }
    if (shares) {
        // A member is known sound only once a worker has decoded it: a pack
        // with no file to show is read whole.
        if (sheet.files.empty()) return kSheetOfWholePack;
        sheet.shares = shares;
        sheet.heldLines = leftOutLines(program, *request.operand, *place);
        if (!countLine.empty()) sheet.heldLines.insert(sheet.heldLines.begin(), countLine);
    } else {
        if (!countLine.empty()) std::cerr << countLine << std::endl;
        reportLeftOut(program, *request.operand, *place);
    }
    return MakeContactSheet(sheet);
}

int makeSheet(const ProgramDescription& program, const PictureRequest& request) {
    const int status = makeSheetOf(program, request, true);
    return status == kSheetOfWholePack ? makeSheetOf(program, request, false) : status;
}

}  // namespace

namespace {

// A showing in `mode`, on a tall text screen of `tallRows` rows when not 0.
ArtShowing showToEnd(const CurrentDirectory& directory, const std::string& name, uint8_t mode, int tallRows,
                     const std::function<void(Machine& pc)>& atEnd, KeptPc* kept) {
    // The run has an empty script: it ends at the program's first wait for
    // input, which for a viewing is the one at the end of the file.
    constexpr int kScriptEnded = 124;
    ArtShowing showing;
    HeadlessRun run;
    run.kept = kept;
    run.directory = directory;
    run.onStderr = [&](const std::string& line) {
        if (!showing.report.empty()) showing.report += "; ";
        showing.report += line;
    };
    int status = 0;
    run.after = [&](Machine& pc) {
        if (status == kScriptEnded || status == VideoCard::kTallScreenFullStatus) atEnd(pc);
    };
    // `after` runs before the status is handed back: it is taken from the
    // exit itself.
    status = RunOnHeadlessPc(
        [&] {
            try {
                if (tallRows) Pc().video.setTallText(tallRows);
                ansiview::ViewToEnd(name, mode);
            } catch (const ProgramExit& exit) {
                status = exit.status;
                throw;
            }
        },
        std::move(run));
    showing.status = status == kScriptEnded ? ArtShowing::kAtEnd : status;
    if (showing.status == ArtShowing::kAtEnd || showing.status == VideoCard::kTallScreenFullStatus)
        showing.report.clear();
    return showing;
}

}  // namespace

ArtShowing ShowArtToEnd(const CurrentDirectory& directory, const std::string& name,
                        uint8_t mode, bool tall, const std::function<void(Machine& pc)>& atEnd, KeptPc* kept) {
    return showToEnd(directory, name, mode, tall ? VideoCard::kMaxTallRows : 0, atEnd, kept);
}

ArtShowing ShowArtOnTallScreen(const CurrentDirectory& directory, const std::string& name, int tallRows,
                               const std::function<void(Machine& pc)>& atEnd, KeptPc* kept) {
    constexpr uint8_t kTextMode = 1;
    return showToEnd(directory, name, kTextMode, tallRows, atEnd, kept);
}

ArtShowing MakeArtPng(const CurrentDirectory& directory, const std::string& name, uint8_t mode, bool tall,
                      const std::vector<PngText>& texts, std::vector<uint8_t>& png, KeptPc* kept) {
    png.clear();
    bool made = false;
    ArtShowing showing = ShowArtToEnd(directory, name, mode, tall, [&](Machine& pc) {
        if (tall) {
            PictureOutput output;
            output.openMemory(png);
            made = WriteTallPicture(pc, output, texts) == 0 && output.commit() == 0;
        } else {
            made = EncodePng(pc.frame(), png, texts);
        }
    }, kept);
    const bool ended = showing.status == ArtShowing::kAtEnd || showing.status == VideoCard::kTallScreenFullStatus;
    if (!ended || !made) png.clear();
    if (ended && !made) {
        showing.status = 1;
        showing.report = "the picture could not be encoded";
    }
    return showing;
}

bool NamesArtPicture(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--" || arg.empty() || arg[0] != '-') return false;
        if (isPictureOption(optionName(arg))) return true;
    }
    return false;
}

int RunArtPictures(int argc, char** argv, const ProgramDescription& program) {
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file size limit (ulimit -f) a write fails, and says so, rather
    // than the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    PictureRequest request;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (request.operand)
                return usageError(program, "one FILE or PLACE only, not also '" + PrintableBytes(arg) + "'");
            request.operand = arg;
            optionsEnded = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            // As the plain command line answers them.
            char* plain[] = {argv[0], argv[i], nullptr};
            return RunCommandLine(2, plain, program);
        }
        const std::string name = optionName(arg);
        if (name == "--tall" || name == "--lf") {
            if (name != arg) return usageError(program, "option '" + name + "' takes no value");
            (name == "--tall" ? request.tall : request.lf) = true;
            continue;
        }
        if (name == "--info" || name == "--json" || name == "--site")
            return usageError(program, "one of --export, --sheet, --info and --site, not '" + name + "' as well");
        if (!isPictureOption(name)) return usageError(program, "unknown option '" + PrintableBytes(arg) + "'");
        std::string value;
        if (name != arg) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return usageError(program, "option '" + name + "' needs a value");
        }
        if (name == "--export" || name == "--sheet") {
            const auto form = name == "--export" ? PictureRequest::Form::Export : PictureRequest::Form::Sheet;
            if (request.form != PictureRequest::Form::None)
                return usageError(program, "one of --export and --sheet, once");
            if (value.empty()) return usageError(program, "option '" + name + "' needs a file name");
            request.form = form;
            request.out = value;
        } else if (name == "--mode") {
            for (const ScreenModeName& known : kScreenModes)
                if (value == known.name) request.mode = known.mode;
            if (!request.mode)
                return usageError(
                    program, "--mode must be 80x25, 80x50, 640x480 or 320x200, not '" + PrintableBytes(value) + "'");
            request.modeName = value;
        } else if (name == "--columns") {
            char* end = nullptr;
            const long columns = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || columns < 1 || columns > kMaxColumns)
                return usageError(program, "--columns must be a number from 1 to " + std::to_string(kMaxColumns) +
                                               ", not '" + PrintableBytes(value) + "'");
            request.columns = static_cast<int>(columns);
        } else if (name == "--ext") {
            // As the menu's E field takes it: up to three characters, "*"
            // and "?" matching as in the directory search.
            bool plain = value.size() <= 3;
            for (unsigned char c : value) plain = plain && c > 32 && c != '/' && c != '.' && c != 127;
            if (!plain)
                return usageError(program, "--ext must be at most three characters (no '.', '/' or space), not '" +
                                               PrintableBytes(value) + "'");
            request.ext = value;
        }
    }
    const bool sheet = request.form == PictureRequest::Form::Sheet;
    const bool extAlone = request.ext && !request.mode && !request.tall && !request.columns;
    if (request.form == PictureRequest::Form::None)
        return usageError(program, extAlone ? "--ext goes with --sheet, --info or --site"
                                            : "--mode, --tall, --columns and --ext go with --export or --sheet");
    if (sheet && request.tall) return usageError(program, "--tall goes with --export only");
    if (!sheet && request.columns) return usageError(program, "--columns goes with --sheet only");
    if (!sheet && request.ext) return usageError(program, "--ext goes with --sheet, --info or --site");
    if (request.tall && request.mode && !isTextMode(*request.mode))
        return usageError(program, "--tall needs a text mode (80x25 or 80x50), not '" + request.modeName + "'");
    if (!request.operand) return usageError(program, sheet ? "--sheet needs a PLACE" : "--export needs a FILE");
    // A variable given a wrong value is refused as the menu refuses it,
    // though the pictures are shown unpaced, with no window and no mouse.
    std::string badValue;
    if (!EnvironmentValuesSound(DesktopHosts(), badValue)) {
        std::cerr << program.name << ": " << badValue << std::endl;
        return 2;
    }
    return sheet ? makeSheet(program, request) : exportPicture(program, request);
}

std::string ArtPicturesHelp() {
    return "Pictures, with no window (PNG, written whole or not at all):\n"
           "  --export OUT.png [--mode M] [--tall] [--lf] FILE\n"
           "             the screen when FILE has been read to its end in mode M (80x25,\n"
           "             80x50, 640x480 or 320x200; 80x25 by default); FILE may be\n"
           "             PACK:NAME, a file of an art pack as the menu lists it or by its\n"
           "             own name; OUT - is standard output.\n"
           "             --tall (text modes): the whole file in one picture, as tall as\n"
           "             the rows it reaches (at most 10000)\n"
           "  --sheet OUT.png [--mode M] [--columns N] [--ext EXT] [--lf] PLACE\n"
           "             a contact sheet of the art files the menu lists for PLACE (a folder\n"
           "             or a pack; EXT as typed in the menu, ANS by default): each file's\n"
           "             picture in mode M (320x200 by default) and its name, N columns (4);\n"
           "             past 16384 dots tall, pages OUT.png, OUT-2.png, ...\n";
}

}  // namespace platform
