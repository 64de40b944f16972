// The SAUCE record in ansiview's pictures: --export, --tall and --sheet
// write it as the PNG's standard text chunks (read back here with libpng),
// UTF-8 as iTXt, and a sheet names each frame's title and artist under its
// DOS name.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/glyphs.h"
#include "support/test_support.h"

using testing_support::RunProgram;
using testing_support::ScratchDirectory;

namespace {

// An art file that ends in a record with two comment lines.
std::string artWithRecord(const std::string& title, const std::string& author, const std::string& group,
                          const std::string& date) {
    // The record's fields have fixed widths: a shorter text is padded and a longer one cut. An
    // empty date becomes 8 blanks, an empty group 20 zero bytes.
    auto field = [](std::string text, size_t n, char pad = ' ') {
        text.resize(n, pad);
        return text;
    };
    // The 16 bytes between the date and the font name. Width and lines take two bytes each, low
    // byte first, so 80 is byte 6 with byte 7 left at 0.
    std::string numbers(16, '\0');
    numbers[4] = 1;   // character data
    numbers[5] = 1;   // ANSi
    numbers[6] = 80;  // width
    numbers[8] = 25;  // lines
    numbers[14] = 2;  // comment lines
    // The 0x1A character ends the drawing; comments and record come after it. The record must come
    // to 128 bytes: 7 + 35 + 20 + 20 + 8 + 16 + 22. The comment count in byte 14 has to match the
    // two 64-byte lines written here.
    return "\x1b[2J\x1b[1;33mMorning light\x1b[0m\r\n\x1a" + std::string("COMNT") + field("first line", 64) +
           field("second line", 64) + "SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20, '\0') +
           field(date, 8) + numbers + field("IBM VGA", 22, '\0');
}

// The text chunks of one PNG by keyword; a keyword that occurs twice keeps its last text. `read`
// tells a file without text from one that could not be read.
struct PngText {
    std::map<std::string, std::string> text;
    std::map<std::string, bool> international;  // iTXt, not tEXt
    bool read = false;
};

PngText readText(const std::string& file) {
    PngText out;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    // An error inside libpng lands here. Whatever was collected is dropped, and the result goes
    // back with `read` still false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &end);
        std::fclose(f);
        return PngText{};
    }
    png_init_io(png, f);
    // The whole file, so that text after the picture's data is read too.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    for (png_infop part : {info, end}) {
        png_textp text = nullptr;
        int count = 0;
        png_get_text(png, part, &text, &count);
        for (int i = 0; i < count; ++i) {
            // libpng marks iTXt by its compression value and then gives the length in itxt_length;
            // for the other kinds it is in text_length. The same test fills `international`.
            out.text[text[i].key] = std::string(text[i].text, text[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                                                    ? text[i].itxt_length
                                                                    : text[i].text_length);
            out.international[text[i].key] = text[i].compression >= PNG_ITXT_COMPRESSION_NONE;
        }
    }
    out.read = true;
    png_destroy_read_struct(&png, &info, &end);
    std::fclose(f);
    return out;
}

TEST(RecordInPictures, ExportAndTallWriteTheRecordAsThePngsTextUtf8AsInternationalText) {
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.path() + "/art");
    dir.write("art/LOGO.ANS", artWithRecord("Caf\x82 au lait", "artist", "group", "19960102"));
    dir.write("art/PLAIN.ANS", "\x1b[1;31mno record\x1b[0m\r\n");
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--export", "out.png"}, std::vector<std::string>{"--export", "out.png", "--tall"}}) {
        std::vector<std::string> args = form;
        args.push_back("art/LOGO.ANS");
        ASSERT_EQ(RunProgram("ansiview", args).status, 0) << args.size();
        const PngText png = readText("out.png");
        ASSERT_TRUE(png.read);
        const std::map<std::string, std::string> expected = {
            {"Title", "Café au lait"},          {"Author", "artist"},
            {"Copyright", "© 1996 group"},      {"Comment", "first line\nsecond line"},
            {"Creation Time", "02 Jan 1996"},   {"Software", std::string("ansiview ") + VANTO_EXPECTED_VERSION},
        };
        EXPECT_EQ(png.text, expected) << args.size();
        EXPECT_TRUE(png.international.at("Title"));
        EXPECT_TRUE(png.international.at("Copyright"));
        EXPECT_FALSE(png.international.at("Author"));  // plain ASCII stays tEXt

        // The file name is the last argument, so only that is exchanged. The output keeps its
        // name, and text left from the picture before would be noticed.
        args.back() = "art/PLAIN.ANS";
        ASSERT_EQ(RunProgram("ansiview", args).status, 0);
        EXPECT_TRUE(readText("out.png").text.empty()) << "a file without a record";
    }
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Width and height are set only once all the dots are read, so a failure at either step gives a
// picture of width 0.
Picture readDots(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    // The format has to be set before PNG_IMAGE_SIZE is used, since the size follows from it:
    // three bytes for each dot here.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// How many times `text` (code page 437) stands in `sheet` as the sheet
// writes names: the VGA's 8x8 letters in light grey on black.
int timesWritten(const Picture& sheet, const std::string& text) {
    // Eight dots for each letter, so LOGO.ANS is searched for as a block of 64 by 8 dots.
    const int width = 8 * static_cast<int>(text.size());
    auto dot = [&](int x, int y) {
        // Dot x belongs to letter x / 8, and the highest bit of a glyph row is its leftmost dot: x
        // = 9 is bit 6 of the second letter.
        const uint8_t* glyph = platform::glyphs::Vga8x8(static_cast<uint8_t>(text[static_cast<size_t>(x / 8)]));
        return (glyph[y] >> (7 - x % 8)) & 1;
    };
    int found = 0;
    // Every position where the whole block fits is tried. A sheet smaller than the block has none,
    // and the answer is 0.
    for (int y = 0; y + 8 <= sheet.height; ++y)
        for (int x = 0; x + width <= sheet.width; ++x) {
            bool same = true;
            for (int gy = 0; gy < 8 && same; ++gy)
                for (int gx = 0; gx < width && same; ++gx) {
                    const uint8_t* p = &sheet.rgb[(static_cast<size_t>(y + gy) * sheet.width + x + gx) * 3];
                    // The black around the letters has to match as well as the grey, so a filled
                    // area does not count as text. A name inside a longer one does count.
                    same = dot(gx, gy) ? p[0] == 170 && p[1] == 170 && p[2] == 170 : p[0] == 0 && p[1] == 0 && p[2] == 0;
                }
            found += same;
        }
    return found;
}

TEST(RecordInPictures, ASheetNamesEachFramesTitleAndArtistAndTheirCreditsInItsText) {
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.path() + "/art");
    dir.write("art/LOGO.ANS", artWithRecord("Caf\x82 au lait", "artist", "group", "19960102"));
    // With neither group nor date, the credit expected below ends after the artist, without the
    // slash and the year.
    dir.write("art/OTHER.ANS", artWithRecord("Evening", "someone", "", ""));
    dir.write("art/PLAIN.ANS", "\x1b[1;31mno record\x1b[0m\r\n");
    ASSERT_EQ(RunProgram("ansiview", {"--sheet", "sheet.png", "art"}).status, 0);
    const Picture sheet = readDots("sheet.png");
    ASSERT_GT(sheet.width, 0);
    // The names are given in code page 437, the bytes that choose the glyphs, while the text
    // chunks below are compared as UTF-8.
    for (const char* text : {"LOGO.ANS", "Caf\x82 au lait", "artist", "OTHER.ANS", "Evening", "someone", "PLAIN.ANS"})
        EXPECT_EQ(timesWritten(sheet, text), 1) << text;
    const PngText png = readText("sheet.png");
    EXPECT_EQ(png.text.at("Title"), "art");
    // PLAIN.ANS has its name in the picture but no line here, since it has no credits to tell.
    EXPECT_EQ(png.text.at("Comment"), "LOGO.ANS: \"Café au lait\" by artist / group, 1996\nOTHER.ANS: \"Evening\" by someone");
    EXPECT_TRUE(png.international.at("Comment"));
    EXPECT_EQ(png.text.at("Software"), std::string("ansiview ") + VANTO_EXPECTED_VERSION);

    // A sheet of files without records says nothing of them.
    std::filesystem::remove(dir.path() + "/art/LOGO.ANS");
    std::filesystem::remove(dir.path() + "/art/OTHER.ANS");
    ASSERT_EQ(RunProgram("ansiview", {"--sheet", "plain.png", "art"}).status, 0);
    // The title and software texts are expected to be gone too, not just the comment.
    EXPECT_TRUE(readText("plain.png").text.empty());
}

}  // namespace
