/*
 * Turns a text screen into a 16-colour PNG, one band of text rows at a time. Blank rows at the end
 * are dropped first; then makeBand composes, packs and deflates each band, and the pieces go to
 * PngPieces in screen order with their checksums and lengths. With one thread a single band buffer
 * is used again and again on the caller's thread; otherwise a group of up to eight bands is made
 * in parallel and joined before it is added. Both loops stop once the writer holds an error, which
 * is also the return value.
 */
#include "ansiview/pictures/tall_picture.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"
#include "ansiview/pictures/available_cores.h"
#include "ansiview/pictures/png_pieces.h"

namespace platform {

namespace {

constexpr int kWidth = VideoCard::kTextColumns * 9;
constexpr size_t kRowBytes = kWidth / 2;  // 4 bits a dot
constexpr int kBandRows = 64;             // text rows deflated as one piece

// A text cell that shows nothing but black.
bool blankCell(uint16_t cell, int cellHeight) {
    // Bits 12 to 14 are the background colour, and any but 0 shows even behind an empty glyph:
    // 0x1020, a space on blue, is not blank.
    if ((cell >> 12) & 7) return false;
    const uint8_t* glyph = cellHeight == 16 ? glyphs::Vga8x16(cell & 0xFF) : glyphs::Vga8x8(cell & 0xFF);
    for (int i = 0; i < cellHeight; ++i)
        if (glyph[i]) return false;
    return true;
}

struct Band {
    std::vector<uint8_t> deflated;
    // 1 is the Adler-32 of no bytes, where the checksum starts.
    uint32_t adler = 1;
    uint64_t length = 0;
};

// Text rows [first, last) as PNG rows of colour numbers, deflated.
void makeBand(const VideoCard& video, int cellHeight, int first, int last, Band& band) {
    const int lines = (last - first) * cellHeight;
    // Kept by the thread: a band's rows are a few hundred kilobytes, which
    // new each time would be mapped, cleared and given back for every band.
    thread_local std::vector<uint8_t> rows, dots;
    // A full band of 16-line cells is 1024 lines of 360 bytes; the last band may be shorter, and
    // resize keeps the memory for the next.
    rows.resize(kRowBytes * static_cast<size_t>(lines));
    dots.resize(static_cast<size_t>(kWidth) * cellHeight);
    for (int row = first; row < last; ++row) {
        video.textRowDots(row, cellHeight, dots.data());
        uint8_t* packed = &rows[kRowBytes * static_cast<size_t>((row - first) * cellHeight)];
        // PNG has the left dot in the high half of the byte: colours 3 and 10 give 0x3A.
        for (size_t i = 0; i < kRowBytes * static_cast<size_t>(cellHeight); ++i)
            packed[i] = static_cast<uint8_t>(dots[2 * i] << 4 | dots[2 * i + 1]);
    }
    // DeflateRows writes through a bare pointer, so the buffer has its largest size first and is
    // then cut to the length returned.
    band.deflated.resize(DeflatedRowsBound(kRowBytes, lines));
    band.deflated.resize(DeflateRows(rows.data(), kRowBytes, lines, band.deflated.data(), band.adler, band.length));
}

}  // namespace

int WriteTallPicture(const Machine& pc, PictureOutput& output, const std::vector<PngText>& texts, int threadCap) {
    const VideoCard& video = pc.video;
    const int cellHeight = video.mode() == VideoMode::Text80x50 ? 8 : 16;
    int rows = video.textRows();
    auto rowBlank = [&](int row) {
        for (int column = 0; column < VideoCard::kTextColumns; ++column)
            if (!blankCell(video.textCell(column, row), cellHeight)) return false;
        return true;
    };
    while (rows > 1 && rowBlank(rows - 1)) --rows;
    std::vector<PngPieces::Colour> palette(16);
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = pc.dac.reg(video.palette[i]);
        // Six bits become eight with the top bits repeated below, so that 63 gives 255, not 252,
        // and 32 gives 130.
        auto widen = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
        palette[i] = {widen(c.r), widen(c.g), widen(c.b)};
    }
    PngPieces png(output, kWidth, rows * cellHeight, palette, texts);
    // Only the composing and deflating run on threads: the machine is
    // read, never touched, while they do.
    const int threads = threadCap == 1 ? 1 : std::min(threadCap > 0 ? threadCap : AvailableCores(), 8);
    if (threads == 1) {
        thread_local Band band;
        for (int first = 0; first < rows && png.error() == 0; first += kBandRows) {
            makeBand(video, cellHeight, first, std::min(rows, first + kBandRows), band);
            png.add(band.deflated.data(), band.deflated.size(), band.adler, band.length);
        }
        png.finish();
        return png.error();
    }
    std::vector<Band> bands(static_cast<size_t>(threads));
    // With 4 threads and 300 rows, the first group is rows 0 to 255 in four bands, the second one
    // band of 44.
    for (int first = 0; first < rows && png.error() == 0; first += threads * kBandRows) {
        std::vector<std::thread> running;
        int count = 0;
        for (; count < threads && first + count * kBandRows < rows; ++count) {
            const int from = first + count * kBandRows, to = std::min(rows, from + kBandRows);
            // std::thread copies its arguments, hence cref and ref; each thread has a Band of its
            // own.
            running.emplace_back(makeBand, std::cref(video), cellHeight, from, to, std::ref(bands[count]));
        }
        for (std::thread& thread : running) thread.join();
        for (int i = 0; i < count; ++i)
            png.add(bands[i].deflated.data(), bands[i].deflated.size(), bands[i].adler, bands[i].length);
    }
    png.finish();
    return png.error();
}

}  // namespace platform
