// The picture of one art file that other programs make in their own
// process: the export's dots (and --tall's), with the text chunks asked for,
// made by threads at once.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ansiview/pictures/art_pictures.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ProgramOutcome;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

namespace {

// What Decode reads back from one PNG. A width of 0 stands for a picture that could not be
// decoded, so a test has to check the width before it compares two of these: two failures would be
// equal.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<std::pair<std::string, std::string>> texts;
};

Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng pulls its input through a callback, and this keeps the place reached in the bytes
    // between two calls.
    struct Reader {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&bytes};
    // libpng reports an error by jumping back to here, where setjmp then returns something other
    // than 0: the structures are freed and an empty result goes back.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        // Bytes that stop too early end in the error path above instead of a read past the vector.
        // No bytes at all fail at the first read, so a missing file decodes to width 0.
        if (r->at + n > r->bytes->size()) png_error(p, "short");
        std::copy_n(r->bytes->data() + r->at, n, out);
        r->at += n;
    });
    png_read_info(png, info);
    // Palette colours become RGB and 16-bit samples are cut to 8 bits, so the same dots stored in
    // either way compare equal. The row size below must be asked for after png_read_update_info,
    // since these conversions change it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    d.width = static_cast<int>(png_get_image_width(png, info));
    d.height = static_cast<int>(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    d.rgb.resize(rowBytes * static_cast<size_t>(d.height));
    std::vector<png_bytep> rows(static_cast<size_t>(d.height));
    // libpng wants one pointer for each row. They all point into the one block of d.rgb, which
    // must not be resized from here on.
    for (int y = 0; y < d.height; ++y) rows[static_cast<size_t>(y)] = d.rgb.data() + rowBytes * static_cast<size_t>(y);
    png_read_image(png, rows.data());
    // Reading to the end also collects text chunks that stand after the picture's data, so it has
    // to come before png_get_text.
    png_read_end(png, info);
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i)
        d.texts.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].itxt_length ? texts[i].itxt_length
                                                                                           : texts[i].text_length));
    png_destroy_read_struct(&png, &info, nullptr);
    return d;
}

std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(ArtPng, IsTheExportsPictureWithItsTextsOnThreadsAtOnce) {
    ScratchDirectory dir;
    const std::string art = std::string(VANTO_SOURCE_DIR) + "/art";
    const std::vector<PngText> texts = {{"Title", "Logo"}, {"Author", "Ünïcode <&> artist"}};
    struct Case {
        const char* file;
        uint8_t mode;
        const char* modeName;
        bool tall;
    };
    const Case cases[] = {
        {"LOGO.ANS", 1, "80x25", false}, {"LONG.ANS", 2, "80x50", true}, {"WIDE.ANS", 3, "640x480", false},
        {"SHADES.ANS", 4, "320x200", false}, {"LONG.ANS", 1, "80x25", true},
    };
    const CurrentDirectory folder = FolderDirectory(art);
    // Both vectors have their full size before a thread starts. Each thread writes only the
    // elements of its own index, so nothing moves under another thread and no lock is needed.
    std::vector<std::vector<uint8_t>> made(std::size(cases));
    std::vector<ArtShowing> showings(std::size(cases));
    {
        std::vector<std::thread> threads;
        // The index is captured by value, because the loop goes on changing it while the threads
        // run.
        for (size_t i = 0; i < std::size(cases); ++i)
            threads.emplace_back([&, i] {
                showings[i] = MakeArtPng(folder, cases[i].file, cases[i].mode, cases[i].tall, texts, made[i]);
            });
        // The results may be read only after the joins, and a std::thread destroyed without one
        // would end the whole process.
        for (std::thread& thread : threads) thread.join();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.file) + " " + c.modeName + (c.tall ? " tall" : ""));
        EXPECT_EQ(showings[i].status, ArtShowing::kAtEnd) << showings[i].report;
        std::vector<std::string> args = {"--export", "export.png", "--mode", c.modeName};
        if (c.tall) args.push_back("--tall");
        args.push_back(art + "/" + c.file);
        ASSERT_EQ(RunProgram("ansiview", args).status, 0);
        // The next case writes export.png again, so it is decoded before the loop goes on.
        const Decoded ours = Decode(made[i]), exported = Decode(FileBytes("export.png"));
        // Two failed decodes would agree in size and dots, so a real picture is asked for first.
        ASSERT_GT(ours.width, 0);
        EXPECT_EQ(ours.width, exported.width);
        EXPECT_EQ(ours.height, exported.height);
        EXPECT_TRUE(ours.rgb == exported.rgb);
        const std::vector<std::pair<std::string, std::string>> wanted = {{"Title", "Logo"},
                                                                         {"Author", "Ünïcode <&> artist"}};
        EXPECT_EQ(ours.texts, wanted);
        EXPECT_TRUE(exported.texts.empty());
    }
    std::vector<uint8_t> none;
    EXPECT_NE(MakeArtPng(folder, "NOSUCH.ANS", 1, false, {}, none).status, ArtShowing::kAtEnd);
    EXPECT_TRUE(none.empty());
}

// A thread's kept PC, file after file: nothing of a file before shows in the
// next one's picture (its mode, colours, blink, cursor, scrolled rows, tall
// screen, a run that ended early), whatever the order.
TEST(ArtPng, OnAKeptPcIsEachFilesPictureAlone) {
    ScratchDirectory dir;
    std::string scrolls = "\x1b[=50h\x1b[5;31;44m\x1b[?25l";
    // 120 lines run past a screen of 25 or 50 rows, so this file scrolls. Nothing resets its
    // blink, colours or hidden cursor at the end, which leaves them to be carried into the next
    // file.
    for (int i = 0; i < 120; ++i) scrolls += "\x1b[" + std::to_string(30 + i % 8) + "mline " + std::to_string(i) + "\r\n";
    dir.write("SCROLLS.ANS", scrolls);
    std::string overview;
    for (int i = 0; i < 300; ++i) overview += "\x1b[1;" + std::to_string(31 + i % 7) + ";4" + std::to_string(i % 8) + "m\xdb\xb2 row\r\n";
    dir.write("OVERVIEW.ANS", overview);
    dir.write("BLINK.ANS", "\x1b[5;1;33;41mblink\x1b[0m \x1b[10;20Hhere\x1b[s\x1b[u\x1b[2J\x1b[7mafter the clear");
    dir.write("PLAIN.ANS", "plain");
    const CurrentDirectory folder = FolderDirectory(dir.path());
    const std::string art = std::string(VANTO_SOURCE_DIR) + "/art";
    const CurrentDirectory sample = FolderDirectory(art);
    struct Case {
        const CurrentDirectory* place;
        const char* file;
        uint8_t mode;
        bool tall;
    };
    // PLAIN.ANS sets nothing itself, so anything left over would show in it. It follows LONG.ANS
    // in both directions, and the missing file stands between two that are drawn.
    const Case cases[] = {
        {&folder, "SCROLLS.ANS", 1, false}, {&folder, "OVERVIEW.ANS", 4, false}, {&folder, "SCROLLS.ANS", 1, true},
        {&folder, "BLINK.ANS", 3, false},   {&folder, "NOSUCH.ANS", 2, false},   {&sample, "WIDE.ANS", 3, false},
        {&sample, "SHADES.ANS", 4, false},  {&folder, "BLINK.ANS", 1, false},   {&folder, "PLAIN.ANS", 1, false},
        {&sample, "LONG.ANS", 2, true},     {&folder, "PLAIN.ANS", 4, false},   {&folder, "PLAIN.ANS", 2, false},
        {&folder, "OVERVIEW.ANS", 2, false}, {&folder, "PLAIN.ANS", 3, false},
    };
    const std::vector<PngText> texts = {{"Title", "kept"}};
    std::vector<std::vector<uint8_t>> alone(std::size(cases));
    std::vector<ArtShowing> aloneShowings(std::size(cases));
    // The pictures to compare with are made first, each without a kept PC.
    for (size_t i = 0; i < std::size(cases); ++i)
        aloneShowings[i] = MakeArtPng(*cases[i].place, cases[i].file, cases[i].mode, cases[i].tall, texts, alone[i]);
    // Index 4 is NOSUCH.ANS, so a case put in before it moves this number too.
    EXPECT_EQ(aloneShowings[4].status, 2);
    for (const bool backwards : {false, true}) {
        // Each direction gets a new PC, or the second pass would start with what the first one
        // left.
        KeptPc pc;
        for (size_t k = 0; k < std::size(cases); ++k) {
            // With 14 cases, k = 0 gives 13 and k = 13 gives 0 on the way back, so the files have
            // other predecessors than on the way forward.
            const size_t i = backwards ? std::size(cases) - 1 - k : k;
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.mode) + (c.tall ? " tall" : "") +
                         (backwards ? " backwards" : ""));
            std::vector<uint8_t> png;
            const ArtShowing showing = MakeArtPng(*c.place, c.file, c.mode, c.tall, texts, png, &pc);
            EXPECT_EQ(showing.status, aloneShowings[i].status);
            EXPECT_EQ(showing.report, aloneShowings[i].report);
            EXPECT_TRUE(png == alone[i]);
            // Two empty results would pass the comparison above, so a finished picture must hold
            // bytes as well.
            if (showing.status == ArtShowing::kAtEnd) {
                EXPECT_FALSE(png.empty());
            }
        }
    }
}
