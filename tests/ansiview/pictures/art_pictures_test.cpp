// ansiview's pictures from the command line (--export, --tall, --sheet), run
// as a person runs them and held against what the headless host shows: the
// PNG of a script's `shot` at the end of the file, byte for byte, and the
// pictures decoded dot by dot where they are put together.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using testing_support::ProgramOutcome;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

namespace {

const std::string kArt = std::string(VANTO_SOURCE_DIR) + "/art";

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* line(int y) const { return &rgb[static_cast<size_t>(y) * width * 3]; }
};

Picture ReadPng(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// Whether `part` lies in `whole` with its top-left corner at (x, y).
bool LiesAt(const Picture& whole, const Picture& part, int x, int y) {
    if (x + part.width > whole.width || y + part.height > whole.height) return false;
    for (int row = 0; row < part.height; ++row)
        if (std::memcmp(whole.line(y + row) + 3 * x, part.line(row), static_cast<size_t>(part.width) * 3) != 0)
            return false;
    return true;
}

// Every place where `part` lies in `whole`, in reading order.
std::vector<std::pair<int, int>> FindAll(const Picture& whole, const Picture& part) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y + part.height <= whole.height; ++y)
        for (int x = 0; x + part.width <= whole.width; ++x)
            if (LiesAt(whole, part, x, y)) found.emplace_back(x, y);
    return found;
}

// The bottom `lines` dot lines of `tall` as a picture of their own.
Picture Bottom(const Picture& tall, int lines) {
    Picture bottom{tall.width, lines, {}};
    bottom.rgb.assign(tall.rgb.end() - static_cast<long>(lines) * tall.width * 3, tall.rgb.end());
    return bottom;
}

const char* kModeNames[] = {"", "80x25", "80x50", "640x480", "320x200"};

// The headless shot when `place` is opened and its highlighted file shown
// in mode 1..4 to its end.
std::string ShotAtEnd(const ScratchDirectory& dir, const std::string& place, int mode, const std::string& shot) {
    std::string script;
    for (int i = 1; i < mode; ++i) script += "key s\n";
    script += "key Enter\nshot " + shot + "\n";
    dir.write("script.txt", script);
    const ProgramOutcome run = RunProgram("ansiview", {place}, {"VANTO_HOST=headless", "VANTO_SCRIPT=script.txt"});
    EXPECT_EQ(run.status, 124) << run.err;
    return dir.read(shot);
}

std::string Lines(int count, int from = 1) {
    std::string text;
    for (int i = from; i < from + count; ++i)
        text += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace

TEST(ArtExport, IsTheHeadlessShotAtTheFileEndByteForByte) {
    ScratchDirectory dir;
    ASSERT_EQ(std::system(("cd " + kArt + " && zip -q " + dir.path() + "/pack.zip SHADES.ANS LOGO.ANS").c_str()), 0);
    // Files of the menu's extensions whose first bytes look like an archive
    // (the zeros that end a tar, a whole ZIP): art, as the menu shows them.
    std::filesystem::create_directory("looks");
    dir.write("looks/ZERO.ANS", std::string(1024, '\0'));
    std::filesystem::copy_file("pack.zip", "looks/ZIPPED.LIT");
    struct Case {
        std::string shown;  // what the viewer opens, its file highlighted
        std::string file;   // what --export names
        int mode;
    };
    const Case cases[] = {
        {kArt + "/BARS.ANS", kArt + "/BARS.ANS", 1},     {kArt + "/LOGO.ANS", kArt + "/LOGO.ANS", 2},
        {kArt + "/LONG.ANS", kArt + "/LONG.ANS", 3},     {kArt + "/SHADES.ANS", kArt + "/SHADES.ANS", 4},
        {kArt + "/KIT.LIT", kArt + "/KIT.LIT", 1},       {kArt + "/WIDE.ANS", kArt + "/WIDE.ANS", 2},
        {kArt + "/LONG.ANS", kArt + "/LONG.ANS", 4},     {kArt + "/BOXES.ANS", kArt + "/BOXES.ANS", 3},
        // The pack's menu highlights its first file, LOGO.ANS; the name is
        // looked up as the menu lists it, whatever its letter case.
        {"pack.zip", "pack.zip:logo.ans", 4},            {"pack.zip", "pack.zip:LOGO.ANS", 3},
        {"looks/ZERO.ANS", "looks/ZERO.ANS", 1},         {"looks/ZIPPED.LIT", "looks/ZIPPED.LIT", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in " + kModeNames[c.mode]);
        const std::string shot = ShotAtEnd(dir, c.shown, c.mode, "shot.png");
        const ProgramOutcome exported =
            RunProgram("ansiview", {"--export", "out.png", "--mode", kModeNames[c.mode], c.file});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        EXPECT_FALSE(shot.empty());
        EXPECT_TRUE(dir.read("out.png") == shot);
    }
    // The mode by default is the selector's first, 80x25.
    const std::string shot = ShotAtEnd(dir, kArt + "/SHADES.ANS", 1, "shot.png");
    ASSERT_EQ(RunProgram("ansiview", {"--export", "out.png", kArt + "/SHADES.ANS"}).status, 0);
    EXPECT_TRUE(dir.read("out.png") == shot);
}

TEST(ArtPictures, WithLfAnLfOnlyFileIsShownAsItsCrLfTwinInEveryForm) {
    ScratchDirectory dir;
    std::filesystem::create_directories("lf/art");
    std::filesystem::create_directories("crlf/art");
    std::string lf = Lines(40), crlf = lf;
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    dir.write("lf/art/A.ANS", lf);
    dir.write("crlf/art/A.ANS", crlf);
    // Longer than the reading's buffer, with LF at either side of its edges.
    std::string longLf = Lines(3000, 41), longCrlf = longLf;
    for (size_t at; (at = longLf.find("\r\n")) != std::string::npos;) longLf.replace(at, 2, "\n");
    dir.write("lf/art/B.ANS", longLf);
    dir.write("crlf/art/B.ANS", longCrlf);
    const std::string told = "ansiview: lf/art/A.ANS has LF line ends and no CR: LF ends its lines (--lf)\n";
    struct Case {
        std::vector<std::string> options;
        std::string place;  // under lf/ and crlf/
        std::string lfSays;
    };
    const Case cases[] = {
        {{"--export", "out.png"}, "art/A.ANS", told},
        {{"--export", "out.png", "--mode", "640x480"}, "art/A.ANS", told},
        {{"--export", "out.png", "--mode", "320x200"}, "art/A.ANS", told},
        {{"--export", "out.png", "--tall"}, "art/A.ANS", told},
        {{"--export", "out.png", "--tall"}, "art/B.ANS",
         "ansiview: lf/art/B.ANS has LF line ends and no CR: LF ends its lines (--lf)\n"},
        {{"--sheet", "out.png", "--mode", "80x50"}, "art", ""},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& o : c.options) what += o + " ";
        SCOPED_TRACE(what + c.place);
        std::vector<std::string> args = c.options;
        args.push_back("crlf/" + c.place);
        ASSERT_EQ(RunProgram("ansiview", args).status, 0);
        const std::string expected = dir.read("out.png");
        args.back() = "lf/" + c.place;
        args.insert(args.begin(), "--lf");
        const ProgramOutcome withLf = RunProgram("ansiview", args);
        ASSERT_EQ(withLf.status, 0) << withLf.err;
        EXPECT_EQ(withLf.err, c.lfSays);
        EXPECT_TRUE(dir.read("out.png") == expected);
    }
    // Without it the lines run together, as on DOS, and it is said why.
    const ProgramOutcome dos = RunProgram("ansiview", {"--export", "out.png", "lf/art/A.ANS"});
    EXPECT_EQ(dos.err, "ansiview: lf/art/A.ANS has LF line ends and no CR: its lines run together, as on DOS "
                       "(--lf ends them at LF)\n");
    // The menu's viewing with --lf, as the export shows it.
    ASSERT_EQ(RunProgram("ansiview", {"--export", "out.png", "crlf/art/A.ANS"}).status, 0);
    const std::string expected = dir.read("out.png");
    dir.write("script.txt", "key Enter\nshot shot.png\n");
    const ProgramOutcome viewed =
        RunProgram("ansiview", {"--lf", "lf/art/A.ANS"}, {"VANTO_HOST=headless", "VANTO_SCRIPT=script.txt"});
    EXPECT_EQ(viewed.status, 124);
    EXPECT_TRUE(dir.read("shot.png") == expected);
}

TEST(ArtExport, FindsAPackMemberAmongAllItsFilesByItsRealNameOrItsDosName) {
    ScratchDirectory dir;
    // More files than the menu lists, and two long names listed under aliases.
    const std::string pack =
        "import zipfile\n"
        "z = zipfile.ZipFile('pack.zip', 'w')\n"
        "for i in range(1, 2002): z.writestr('F%05d.ANS' % i, '\\x1b[1;3%dmfile %d' % (i % 8, i))\n"
        "z.writestr('art_general_01.ans', '\\x1b[1;32mthe first long name')\n"
        "z.writestr('art_general_02.ans', '\\x1b[1;33mthe second long name')\n";
    dir.write("pack.py", pack);
    ASSERT_EQ(std::system("python3 pack.py"), 0);
    struct Case {
        const char* member;
        const char* bytes;  // the member's, exported from a folder of its own to compare
    };
    const Case cases[] = {
        {"F02001.ANS", "\x1b[1;31mfile 2001"},
        {"f02001.ans", "\x1b[1;31mfile 2001"},
        {"art_general_01.ans", "\x1b[1;32mthe first long name"},
        {"ART_GE~1.ANS", "\x1b[1;32mthe first long name"},
        {"ART_GENERAL_02.ANS", "\x1b[1;33mthe second long name"},
        {"art_ge~2.ans", "\x1b[1;33mthe second long name"},
    };
    std::filesystem::create_directory("alone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const ProgramOutcome member =
            RunProgram("ansiview", {"--export", "member.png", std::string("pack.zip:") + c.member});
        ASSERT_EQ(member.status, 0) << member.err;
        EXPECT_EQ(member.err, "");
        dir.write("alone/FILE.ANS", c.bytes);
        ASSERT_EQ(RunProgram("ansiview", {"--export", "alone.png", "alone/FILE.ANS"}).status, 0);
        EXPECT_TRUE(dir.read("member.png") == dir.read("alone.png"));
    }
    const ProgramOutcome none = RunProgram("ansiview", {"--export", "member.png", "pack.zip:F02002.ANS"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "ansiview: cannot open 'pack.zip:F02002.ANS': the pack lists no such file\n");
}

TEST(ArtExport, TallIsTheWholeFileOnAScreenOfAsManyRows) {
    ScratchDirectory dir;
    // Text before any cursor sequence starts on row 2, as the viewer has it.
    // (No line end after the last line: the screen would scroll once more.)
    dir.write("DOWN.ANS", Lines(69) + "\x1b[1;36mline 70");
    // Up 30 rows and right 10 columns from below line 40 is row 11, column
    // 11: the same as writing the X there on the way down.
    dir.write("MOVES.ANS", "\x1b[1;1H" + Lines(40) + "\x1b[30A\x1b[10C\x1b[1;33mX");
    std::string straight = "\x1b[1;1H" + Lines(10);
    straight += "\x1b[1;33mline 11   X\r\n" + Lines(29, 12);
    dir.write("STRAIGHT.ANS", straight);
    // A clear leaves only what follows it, from the top.
    dir.write("CLEARS.ANS", Lines(40) + "\x1b[2J" + Lines(5, 100));
    dir.write("CLEARED.ANS", "\x1b[2J" + Lines(5, 100));

    struct Case {
        const char* file;
        const char* mode;
        int rows;          // rows the picture shows
        const char* same;  // a file whose tall picture is the same, or none
    };
    const Case cases[] = {
        {"DOWN.ANS", "80x25", 71, nullptr},     {"DOWN.ANS", "80x50", 71, nullptr},
        {"MOVES.ANS", "80x25", 40, "STRAIGHT.ANS"}, {"CLEARS.ANS", "80x50", 5, "CLEARED.ANS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.mode);
        const int cellHeight = std::string(c.mode) == "80x25" ? 16 : 8;
        const ProgramOutcome run = RunProgram("ansiview", {"--export", "tall.png", "--tall", "--mode", c.mode, c.file});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Picture tall = ReadPng("tall.png");
        EXPECT_EQ(tall.width, 720);
        EXPECT_EQ(tall.height, c.rows * cellHeight);
        if (c.same) {
            ASSERT_EQ(RunProgram("ansiview", {"--export", "same.png", "--tall", "--mode", c.mode, c.same}).status, 0);
            const Picture same = ReadPng("same.png");
            EXPECT_EQ(same.height, tall.height);
            EXPECT_TRUE(same.rgb == tall.rgb);
        } else {
            // A file that only moves down ends as the screen shows it, scrolled.
            ASSERT_EQ(RunProgram("ansiview", {"--export", "screen.png", "--mode", c.mode, c.file}).status, 0);
            const Picture screen = ReadPng("screen.png");
            ASSERT_EQ(screen.height, 400);
            EXPECT_TRUE(Bottom(tall, 400).rgb == screen.rgb);
        }
    }
}

TEST(ArtExport, TallIsCutAtTenThousandRowsWithOneLine) {
    ScratchDirectory dir;
    std::string many;
    for (int i = 1; i <= 10050; ++i) many += std::to_string(i) + "\r\n";
    dir.write("MANY.ANS", many);
    const ProgramOutcome run =
        RunProgram("ansiview", {"--export", "tall.png", "--tall", "--mode", "80x50", "MANY.ANS"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "ansiview: MANY.ANS: cut at 10000 rows; the file goes on below them\n");
    const Picture tall = ReadPng("tall.png");
    EXPECT_EQ(tall.height, 10000 * 8);
    // The last row holds a line (9999, text starting on row 2), not black.
    const Picture last = Bottom(tall, 8);
    EXPECT_NE(std::count(last.rgb.begin(), last.rgb.end(), 0), static_cast<long>(last.rgb.size()));
}

TEST(ArtSheet, HoldsEveryListedFileAsItsOwnExportInTheMenusOrder) {
    ScratchDirectory dir;
    const ProgramOutcome run = RunProgram("ansiview", {"--sheet", "sheet.png", kArt});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no terminal: no progress line
    const Picture sheet = ReadPng("sheet.png");
    std::pair<int, int> previous{-1, -1};
    for (const char* file : {"BARS.ANS", "BOXES.ANS", "LOGO.ANS", "LONG.ANS", "SHADES.ANS", "WIDE.ANS"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(RunProgram("ansiview", {"--export", "one.png", "--mode", "320x200", kArt + "/" + file}).status, 0);
        const Picture one = ReadPng("one.png");
        const auto found = FindAll(sheet, one);
        ASSERT_EQ(found.size(), 1u);
        // Row by row, left to right.
        const std::pair<int, int> at{found[0].second, found[0].first};
        EXPECT_GT(at, previous);
        previous = at;
    }
    // --ext as the E field: KIT.LIT alone, in 640x480.
    ASSERT_EQ(RunProgram("ansiview", {"--sheet", "lit.png", "--mode", "640x480", "--ext", "lit", kArt}).status, 0);
    ASSERT_EQ(RunProgram("ansiview", {"--export", "one.png", "--mode", "640x480", kArt + "/KIT.LIT"}).status, 0);
    const Picture lit = ReadPng("lit.png");
    EXPECT_EQ(FindAll(lit, ReadPng("one.png")).size(), 1u);
    EXPECT_LT(lit.width, 700);  // one column for one file
}

TEST(ArtSheet, OfAPackNamesTheMemberThatCannotBeReadAndGoesOn) {
    ScratchDirectory dir;
    ASSERT_EQ(std::system(("cd " + kArt + " && zip -q " + dir.path() + "/pack.zip LOGO.ANS BOXES.ANS WIDE.ANS && " +
                           "cp LONG.ANS " + dir.path() + "/SECRET.ANS")
                              .c_str()),
              0);
    ASSERT_EQ(std::system("zip -q -P secret pack.zip SECRET.ANS"), 0);
    const ProgramOutcome run =
        RunProgram("ansiview", {"--sheet", "sheet.png", "--mode", "80x25", "--columns", "2", "pack.zip"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("SECRET.ANS"), std::string::npos) << run.err;
    const Picture sheet = ReadPng("sheet.png");
    for (const char* member : {"BOXES.ANS", "LOGO.ANS", "WIDE.ANS"}) {
        SCOPED_TRACE(member);
        ASSERT_EQ(RunProgram("ansiview", {"--export", "one.png", std::string("pack.zip:") + member}).status, 0);
        EXPECT_EQ(FindAll(sheet, ReadPng("one.png")).size(), 1u);
    }
    // Two columns of 720-dot thumbnails, two rows of them (the unreadable
    // member's empty frame is the fourth).
    EXPECT_LT(sheet.width, 3 * 720);
    EXPECT_GT(sheet.height, 2 * 400);
    EXPECT_LT(sheet.height, 3 * 400);
}

// Past the menu's 2000 names a sheet shows every file and says how many;
// taller than image viewers take, it is written as pages; a file that cannot
// be read is named by its path.
TEST(ArtSheet, ShowsEveryFilePastTheMenusListInPagesAndNamesAFailedFileByItsPath) {
    ScratchDirectory dir;
    std::filesystem::create_directory("many");
    for (int i = 1; i <= 2003; ++i) dir.write("many/M" + std::to_string(i) + ".ANS", "x");
    ASSERT_EQ(std::system("cd many && zip -q ../many.zip *.ANS"), 0);
    for (const char* place : {"many", "many.zip"}) {
        SCOPED_TRACE(place);
        const ProgramOutcome run = RunProgram("ansiview", {"--sheet", "out.png", place});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("ansiview: '" + std::string(place) +
                               "' has 2003 *.ANS files, more than the 2000 the menu lists: the sheet shows them all\n"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("ansiview: the sheet is 8 pictures of at most 16384 dots: out.png to out-8.png\n"),
                  std::string::npos)
            << run.err;
        // 501 bands of four 320x200 cells (231 dots: the frame, the name and
        // two lines for its record; and a gap of 8), 68 a page, each page
        // with the title and the bottom margin.
        int bands = 0;
        for (int page = 1; page <= 8; ++page) {
            const std::string file = page == 1 ? "out.png" : "out-" + std::to_string(page) + ".png";
            const Picture picture = ReadPng(file);
            SCOPED_TRACE(file);
            EXPECT_LE(picture.height, 16384);
            const int pageBands = (picture.height - 24 - 8 + 8) / 239;
            EXPECT_EQ(24 + pageBands * 239 - 8 + 8, picture.height);
            bands += pageBands;
            std::filesystem::remove(file);
        }
        EXPECT_EQ(bands, 501);
        EXPECT_FALSE(std::filesystem::exists("out-9.png"));
    }
    // Named by its path (and the alias it is listed under), as nobody, who
    // may not read it.
    std::filesystem::create_directory("art");
    dir.write("art/ONE.ANS", "one");
    dir.write("art/a long name.ans", "two");
    std::filesystem::permissions("art/a long name.ans", std::filesystem::perms::none);
    std::filesystem::permissions(".", std::filesystem::perms::all);
    const ProgramOutcome run = RunProgram("ansiview", {"--sheet", "/tmp/vanto-sheet-as-nobody.png", "art"}, {}, "", true);
    std::filesystem::remove("/tmp/vanto-sheet-as-nobody.png");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find(": Runtime")), "ansiview: cannot read 'art/a long name.ans' (ALONGN~1.ANS)");
}

// The byte in the middle of `member`'s data in the ZIP `bytes` turned over
// (its local header's sizes are the ones zip writes for a file).
void DamageZipMember(std::string& bytes, const std::string& member) {
    const std::string header = std::string("PK\x03\x04", 4);
    for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 1)) {
        auto field = [&](size_t offset) {
            return static_cast<size_t>(static_cast<uint8_t>(bytes[at + offset])) |
                   static_cast<size_t>(static_cast<uint8_t>(bytes[at + offset + 1])) << 8;
        };
        const size_t nameLength = field(26), extraLength = field(28);
        const size_t packed = field(18) | field(20) << 16;
        if (bytes.compare(at + 30, nameLength, member) != 0) continue;
        bytes[at + 30 + nameLength + extraLength + packed / 2] ^= 0xFF;
        return;
    }
    ADD_FAILURE() << member << " is not in the pack";
}

TEST(ArtSheet, OfAPackWithADamagedMemberSaysWhatReadingItWholeSays) {
    // Damaged on the sheet (its frame empty, after the others) or off it
    // (another extension): a line each way, as for any member left out.
    struct Case {
        const char* damaged;
        std::string err;
        int rows;
    };
    const Case cases[] = {
        {"BROKEN.ANS", "ansiview: pack.zip: left out BROKEN.ANS: its CRC-32 does not match: the data is damaged\n", 2},
        {"BROKEN.TXT",
         "ansiview: pack.zip: left out BROKEN.TXT: its deflated data is damaged: invalid distance too far back\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        ScratchDirectory dir;
        ASSERT_EQ(std::system(("cd " + kArt + " && cp LONG.ANS " + dir.path() + "/BROKEN.ANS && cp BOXES.ANS " +
                               dir.path() + "/BROKEN.TXT && zip -q " + dir.path() + "/pack.zip LOGO.ANS WIDE.ANS")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(c.damaged == std::string("BROKEN.ANS") ? "zip -q pack.zip BROKEN.ANS BROKEN.TXT"
                                                                     : "zip -q pack.zip BROKEN.TXT"),
                  0);
        std::string pack = dir.read("pack.zip");
        DamageZipMember(pack, c.damaged);
        dir.write("pack.zip", pack);
        const ProgramOutcome run = RunProgram("ansiview", {"--sheet", "sheet.png", "--columns", "2", "pack.zip"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        const Picture sheet = ReadPng("sheet.png");
        for (const char* member : {"LOGO.ANS", "WIDE.ANS"}) {
            ASSERT_EQ(RunProgram("ansiview", {"--export", "one.png", "--mode", "320x200",
                                              std::string("pack.zip:") + member})
                          .status,
                      0);
            EXPECT_EQ(FindAll(sheet, ReadPng("one.png")).size(), 1u) << member;
        }
        EXPECT_GT(sheet.height, c.rows * 200);
        EXPECT_LT(sheet.height, (c.rows + 1) * 200);
    }
}

TEST(ArtSheet, OfAPackInAFolderOrWithAFolderBesideItsFilesShowsWhatItsMenuLists) {
    // The files of the one folder at the top; the files at the top and not
    // those of the folder beside them (ART/LOGO.ANS is another picture).
    struct Case {
        const char* zip;
        std::vector<const char*> shown;
        const char* notShown;
    };
    const Case cases[] = {
        {"zip -q pack.zip ART/LOGO.ANS ART/WIDE.ANS", {"ART/LOGO.ANS", "ART/WIDE.ANS"}, "LOGO.ANS"},
        {"zip -q pack.zip LOGO.ANS WIDE.ANS ART/LOGO.ANS", {"LOGO.ANS", "WIDE.ANS"}, "ART/LOGO.ANS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        ScratchDirectory dir;
        ASSERT_EQ(std::system(("mkdir ART && cd " + kArt + " && cp LOGO.ANS WIDE.ANS " + dir.path() + " && cp " +
                               "WIDE.ANS " + dir.path() + "/ART && cp BOXES.ANS " + dir.path() + "/ART/LOGO.ANS")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(c.zip), 0);
        const ProgramOutcome run = RunProgram("ansiview", {"--sheet", "sheet.png", "pack.zip"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Picture sheet = ReadPng("sheet.png");
        auto times = [&](const char* file) {
            EXPECT_EQ(RunProgram("ansiview", {"--export", "one.png", "--mode", "320x200", file}).status, 0) << file;
            return FindAll(sheet, ReadPng("one.png")).size();
        };
        for (const char* file : c.shown) EXPECT_EQ(times(file), 1u) << file;
        EXPECT_EQ(times(c.notShown), 0u) << c.notShown;
        EXPECT_LT(sheet.width, 3 * 322);  // two columns for two files
    }
}

TEST(ArtPictures, WrongCommandLinesAndFailedWritesGiveTheirStatusAndLeaveNothing) {
    ScratchDirectory dir;
    std::filesystem::create_directory("art");
    std::filesystem::create_directory("taken.png");
    dir.write("art/ONE.ANS", "\x1b[1;31mone");
    ASSERT_EQ(std::system("cd art && zip -q ../pack.zip ONE.ANS"), 0);
    dir.write("keep.png", "kept");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;  // the first line on standard error
        std::vector<std::string> env = {};
    };
    const Case cases[] = {
        // The environment's values checked as the menu checks them.
        {{"--export", "keep.png", "art/ONE.ANS"}, 2,
         "ansiview: VANTO_CPS must be a number of characters per second (0 for no pacing), not 'abc'", {"VANTO_CPS=abc"}},
        {{"--sheet", "keep.png", "art"}, 2, "ansiview: VANTO_MOUSE must be present, none, dead or refusing, not 'x'",
         {"VANTO_MOUSE=x"}},
        {{"--lf=1", "--export", "keep.png", "art/ONE.ANS"}, 2, "ansiview: option '--lf' takes no value"},
        {{"--export", "keep.png", "--mode", "100x30", "art/ONE.ANS"}, 2,
         "ansiview: --mode must be 80x25, 80x50, 640x480 or 320x200, not '100x30'"},
        {{"--export", "keep.png", "missing.ans"}, 2, "ansiview: cannot open 'missing.ans': No such file or directory"},
        {{"--export", "keep.png", "pack.zip:NONE.ANS"}, 2,
         "ansiview: cannot open 'pack.zip:NONE.ANS': the pack lists no such file"},
        {{"--export", "keep.png", "art/ONE.ANS:NONE.ANS"}, 2,
         "ansiview: cannot open 'art/ONE.ANS:NONE.ANS': 'art/ONE.ANS' is not an art pack"},
        {{"--export", "keep.png", "pack.zip"}, 2,
         "ansiview: cannot open 'pack.zip': an art pack: name one of its files as PACK:NAME"},
        {{"--export", "keep.png", "art"}, 2, "ansiview: cannot open 'art': Is a directory"},
        {{"--export", "keep.png"}, 2, "ansiview: --export needs a FILE"},
        {{"--export"}, 2, "ansiview: option '--export' needs a value"},
        {{"--export", "keep.png", "art/ONE.ANS", "art/ONE.ANS"}, 2,
         "ansiview: one FILE or PLACE only, not also 'art/ONE.ANS'"},
        {{"--export", "keep.png", "--tall", "--mode", "320x200", "art/ONE.ANS"}, 2,
         "ansiview: --tall needs a text mode (80x25 or 80x50), not '320x200'"},
        {{"--sheet", "keep.png", "--tall", "art"}, 2, "ansiview: --tall goes with --export only"},
        {{"--export", "keep.png", "--columns", "2", "art/ONE.ANS"}, 2, "ansiview: --columns goes with --sheet only"},
        {{"--sheet", "keep.png", "--columns", "0", "art"}, 2,
         "ansiview: --columns must be a number from 1 to 64, not '0'"},
        {{"--sheet", "keep.png", "--ext", "LONG", "art"}, 2,
         "ansiview: --ext must be at most three characters (no '.', '/' or space), not 'LONG'"},
        {{"--export", "keep.png", "--sheet", "keep.png", "art"}, 2, "ansiview: one of --export and --sheet, once"},
        {{"--mode", "80x50", "art/ONE.ANS"}, 2,
         "ansiview: --mode, --tall, --columns and --ext go with --export or --sheet"},
        {{"--ext", "LIT", "art"}, 2, "ansiview: --ext goes with --sheet, --info or --site"},
        {{"--export", "keep.png", "--ext", "LIT", "art/ONE.ANS"}, 2,
         "ansiview: --ext goes with --sheet, --info or --site"},
        {{"--export", "keep.png", "--info", "art/ONE.ANS"}, 2,
         "ansiview: one of --export, --sheet, --info and --site, not '--info' as well"},
        {{"--sheet", "keep.png", "--site", "out", "art"}, 2,
         "ansiview: one of --export, --sheet, --info and --site, not '--site' as well"},
        {{"--sheet", "keep.png", "art/ONE.ANS"}, 2, "ansiview: cannot open 'art/ONE.ANS': not a folder or an art pack"},
        {{"--sheet", "keep.png", "nowhere"}, 2, "ansiview: cannot open 'nowhere': No such file or directory"},
        {{"--tall=yes", "--export", "keep.png", "art/ONE.ANS"}, 2, "ansiview: option '--tall' takes no value"},
        {{"--export", "missing/out.png", "art/ONE.ANS"}, 1,
         "ansiview: cannot write 'missing/out.png': No such file or directory"},
        {{"--export", "taken.png", "art/ONE.ANS"}, 1, "ansiview: cannot write 'taken.png': Is a directory"},
        {{"--export", "/dev/full", "art/ONE.ANS"}, 1, "ansiview: cannot write '/dev/full': No space left on device"},
        {{"--export=/dev/full", "--tall", "art/ONE.ANS"}, 1,
         "ansiview: cannot write '/dev/full': No space left on device"},
        {{"--sheet", "/dev/full", "art"}, 1, "ansiview: cannot write '/dev/full': No space left on device"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const ProgramOutcome got = RunProgram("ansiview", c.args, c.env);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.err.substr(0, got.err.find('\n')), c.line);
        EXPECT_EQ(got.out, "");
        // Nothing written: the old picture stays and no hidden file is left.
        EXPECT_EQ(dir.read("keep.png"), "kept");
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        EXPECT_FALSE(std::filesystem::exists("missing"));
    }
    // A picture that can be written replaces the old one whole.
    ASSERT_EQ(RunProgram("ansiview", {"--export=keep.png", "--mode=80x50", "art/ONE.ANS"}).status, 0);
    EXPECT_EQ(ReadPng("keep.png").height, 400);
    // "-" is standard output: the picture a file gets.
    const ProgramOutcome toOutput = RunProgram("ansiview", {"--export", "-", "--mode=80x50", "art/ONE.ANS"});
    EXPECT_EQ(toOutput.status, 0);
    EXPECT_EQ(toOutput.out, dir.read("keep.png"));
}

// Under a file size limit, and killed at any moment, the picture writer
// leaves the old picture as it was and no file of its own behind.
TEST(ArtPictures, AFileSizeLimitIsAWriteErrorAndAKillLeavesNoHalfFile) {
    ScratchDirectory dir;
    std::filesystem::create_directory("many");
    // Dots that deflate poorly: a sheet of them is far more than a block.
    for (int i = 0; i < 24; ++i) {
        std::string art;
        unsigned seed = 1994u + static_cast<unsigned>(i);
        for (int k = 0; k < 2000; ++k) {
            seed = seed * 1103515245u + 12345u;
            art += "\x1b[" + std::to_string(30 + (seed >> 16) % 8) + ";" + std::to_string(40 + (seed >> 20) % 8) +
                   "m" + static_cast<char>(176 + (seed >> 24) % 4);
        }
        dir.write("many/F" + std::to_string(i) + ".ANS", art);
    }
    const std::string bin = std::string(VANTO_BIN_DIR) + "/ansiview";
    auto leftBehind = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
        return names;
    };
    struct Limited {
        const char* args;
        const char* line;
    };
    const Limited limited[] = {
        {"--sheet keep.png many", "ansiview: cannot write 'keep.png': File too large"},
        {"--sheet new.png many", "ansiview: cannot write 'new.png': File too large"},
        {"--export keep.png --mode 640x480 many/F1.ANS", "ansiview: cannot write 'keep.png': File too large"},
        {"--export keep.png --tall many/F2.ANS", "ansiview: cannot write 'keep.png': File too large"},
    };
    for (const Limited& c : limited) {
        SCOPED_TRACE(c.args);
        dir.write("keep.png", "kept");
        const std::string command = "ulimit -f 1; exec " + bin + " " + c.args + " 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string err = dir.read("err.txt");
        EXPECT_EQ(err, std::string(c.line) + "\n");
        EXPECT_EQ(dir.read("keep.png"), "kept");
        EXPECT_FALSE(std::filesystem::exists("new.png"));
        EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    }
    // Killed at moments from its start to its end: the old picture or the
    // whole new one, and nothing else.
    for (const char* pause : {"0", "0.02", "0.05", "0.1", "0.2"}) {
        SCOPED_TRACE(pause);
        dir.write("keep.png", "kept");
        const std::string command = "cd . && { " + bin + " --sheet keep.png --columns 2 many & sleep " + pause +
                                    "; kill -9 $! 2>/dev/null; wait; } 2>/dev/null";
        std::system(command.c_str());
        const std::string kept = dir.read("keep.png");
        if (kept != "kept") {
            EXPECT_EQ(ReadPng("keep.png").width, 2 * 322 + 8 + 16);
        }
        EXPECT_EQ(leftBehind(), std::vector<std::string>{});
    }
}

TEST(ArtPictures, HelpDescribesTheThreeFormsWithinEightyColumns) {
    const std::vector<std::vector<std::string>> asked = {{"--help"}, {"--export", "x.png", "--help"}};
    for (const std::vector<std::string>& args : asked) {
        const ProgramOutcome help = RunProgram("ansiview", args);
        EXPECT_EQ(help.status, 0);
        for (const char* form : {"--export OUT.png [--mode M] [--tall] [--lf] FILE",
                                 "--sheet OUT.png [--mode M] [--columns N] [--ext EXT] [--lf] PLACE", "PACK:NAME"})
            EXPECT_NE(help.out.find(form), std::string::npos) << form;
        const size_t from = help.out.find("Pictures"), to = help.out.find("Keys in the menu");
        ASSERT_LT(from, to);
        const std::string pictures = help.out.substr(from, to - from);
        size_t start = 0;
        for (size_t end; (end = pictures.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << pictures.substr(start, end - start);
    }
}
