#include "ansiview/site/site_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>

#include "ansiview/pictures/available_cores.h"
#include "ansiview/pictures/picture_output.h"
#include "ansiview/pictures/png_pieces.h"
#include "ansiview/pictures/tall_picture.h"
#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"
#include "platform/devices/stop_signals.h"
#include "platform/hosts/picture_text.h"
#include "platform/hosts/png/png_writer.h"

namespace platform {

namespace {

constexpr uint8_t kTextMode = 1, kOverviewMode = 4;
constexpr int kCellHeight = 16;
constexpr int kTallWidth = VideoCard::kTextColumns * 9;
// A double copy past this height would be a picture no browser wants to
// decode (and a file this long is read in its single copy just as well).
constexpr int kMax2xHeight = 16384;

// Which characters show no dot in the VGA's 8x16 letters.
struct BlankGlyphs {
    std::array<bool, 256> blank{};
    BlankGlyphs() {
        for (int c = 0; c < 256; ++c) {
            const uint8_t* glyph = glyphs::Vga8x16(static_cast<uint8_t>(c));
            blank[c] = std::all_of(glyph, glyph + kCellHeight, [](uint8_t line) { return line == 0; });
        }
    }
};

// The rows of the tall screen that the picture shows: down to the last one
// that shows anything (a cell of a background colour, or a letter with
// dots), as WriteTallPicture takes them.
int shownRows(const VideoCard& video) {
    static const BlankGlyphs glyphsWithNoDot;
    const auto blankRow = [&](int row) {
        for (int column = 0; column < VideoCard::kTextColumns; ++column) {
            const uint16_t cell = video.textCell(column, row);
            if (((cell >> 12) & 7) || !glyphsWithNoDot.blank[cell & 0xFF]) return false;
        }
        return true;
    };
    int rows = video.textRows();
    while (rows > 1 && blankRow(rows - 1)) --rows;
    return rows;
}

// A thread's deflate stream for the double pictures, begun once, in zlib's
// wrapper so that it sums the rows for the check. Level 3, the last of
// deflate's fast ways, looks further back than level 1: on a site of 2000
// files it made the double copies a quarter smaller in the same time
// (level 4's lazy matching took half as long again; runs alone, twice the
// size and slower, as writing out more costs more than it saves).
class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&z_, 3, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* fresh() { return ready_ && deflateReset(&z_) == Z_OK ? &z_ : nullptr; }

private:
    z_stream z_{};
    bool ready_ = false;
};

// The tall screen at twice its size, every dot four: each line of dots
// doubled along, then given again as a line filtered "Up" (all zeros), which
// deflate takes in at a fraction of the cost of its dots. One thread, since
// the site's files are drawn side by side already.
int writeDoubleTall(const Machine& pc, int rows, PictureOutput& output) {
    const VideoCard& video = pc.video;
    std::vector<PngPieces::Colour> palette(16);
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = pc.dac.reg(video.palette[i]);
        auto widen = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
        palette[i] = {widen(c.r), widen(c.g), widen(c.b)};
    }
    constexpr int kWidth = 2 * kTallWidth;
    constexpr size_t kRowBytes = kWidth / 2;  // a dot doubled is one byte
    constexpr size_t kFiltered = kRowBytes + 1;
    constexpr int kBandRows = 32;
    static thread_local Deflater deflater;
    PngPieces png(output, kWidth, rows * kCellHeight * 2, palette);
    // Kept by the thread, as new ones each file would be mapped and
    // cleared afresh (a band's piece is most of a megabyte).
    thread_local std::vector<uint8_t> dots(static_cast<size_t>(kTallWidth) * kCellHeight);
    // A text row's lines as the PNG has them: filter byte, then the dots.
    thread_local std::vector<uint8_t> lines(kFiltered * kCellHeight * 2, 0);
    thread_local std::vector<uint8_t> deflated;
    for (int first = 0; first < rows && png.error() == 0; first += kBandRows) {
        const int last = std::min(rows, first + kBandRows);
        const int count = (last - first) * kCellHeight * 2;
        z_stream* z = deflater.fresh();
        if (!z) return EIO;
        deflated.resize(compressBound(static_cast<uLong>(count * kFiltered)) + 16);
        z->next_out = deflated.data();
        z->avail_out = static_cast<uInt>(deflated.size());
        for (int row = first; row < last; ++row) {
            video.textRowDots(row, kCellHeight, dots.data());
            for (int line = 0; line < kCellHeight; ++line) {
                uint8_t* out = &lines[kFiltered * 2 * static_cast<size_t>(line)];
                const uint8_t* in = &dots[static_cast<size_t>(line) * kTallWidth];
                out[0] = 0;  // no filter
                for (int x = 0; x < kTallWidth; ++x) out[1 + x] = static_cast<uint8_t>(in[x] << 4 | in[x]);
                out[kFiltered] = 2;  // Up: the line above again
            }
            z->next_in = lines.data();
            z->avail_in = static_cast<uInt>(lines.size());
            if (deflate(z, Z_NO_FLUSH) != Z_OK) return EIO;
        }
        if (deflate(z, Z_SYNC_FLUSH) != Z_OK) return EIO;
        // The piece without the wrapper's two bytes of header.
        constexpr size_t kHeader = 2;
        const size_t size = deflated.size() - z->avail_out - kHeader;
        png.add(deflated.data() + kHeader, size, static_cast<uint32_t>(z->adler),
                static_cast<uint64_t>(count) * kFiltered);
    }
    png.finish();
    return png.error();
}

// A tall screen of as many rows as the file may well reach: clearing and
// looking over ten thousand rows costs more than showing most files. A
// file that comes near its end is shown again on the tallest.
int likelyRows(uint64_t bytes) {
    return static_cast<int>(std::clamp<uint64_t>(bytes / 16 + 100, 200, VideoCard::kMaxTallRows));
}
constexpr int kNearTheEnd = 50;

SitePictures drawJob(const CurrentDirectory& directory, const SitePictureJob& job, const std::string& software) {
    SitePictures picture;
    int rows = 0, writeError = 0;
    bool has2x = false;
    const std::optional<uint64_t> size = directory.mounted().fileSize(job.realName);
    ArtShowing tall;
    for (int tallRows = likelyRows(size.value_or(UINT64_MAX));;) {
        bool again = false;
        tall = ShowArtOnTallScreen(directory, job.name, tallRows, [&](Machine& pc) {
            rows = shownRows(pc.video);
            if (tallRows < VideoCard::kMaxTallRows && rows + kNearTheEnd >= tallRows) {
                again = true;
                return;
            }
            // Whose art it is, in the PNG's words, as --export writes it.
            const std::vector<PngText> texts = PictureTextsOf(pc.artRecord(), software);
            PictureOutput output;
            writeError = output.open(job.tall);
            // One thread: the site's files are drawn side by side already.
            if (writeError == 0) writeError = WriteTallPicture(pc, output, texts, 1);
            if (writeError == 0) writeError = output.commit();
            if (writeError == 0 && !job.tall2x.empty() && rows * kCellHeight * 2 <= kMax2xHeight) {
                PictureOutput doubled;
                writeError = doubled.open(job.tall2x);
                if (writeError == 0) writeError = writeDoubleTall(pc, rows, doubled);
                if (writeError == 0) writeError = doubled.commit();
                has2x = writeError == 0;
            }
        });
        if (!again && tall.status != VideoCard::kTallScreenFullStatus) break;
        if (tallRows == VideoCard::kMaxTallRows) break;
        tallRows = VideoCard::kMaxTallRows;
    }
    if (tall.status != ArtShowing::kAtEnd && tall.status != VideoCard::kTallScreenFullStatus) {
        picture.reason = tall.report.empty() ? "it cannot be read (status " + std::to_string(tall.status) + ")"
                                             : tall.report;
        return picture;
    }
    if (writeError == 0 && !job.thumbnail.empty()) {
        std::vector<uint8_t> png;
        const ArtShowing overview = MakeArtPng(directory, job.name, kOverviewMode, false, {}, png);
        if (png.empty()) {
            picture.reason = overview.report.empty() ? "its overview cannot be drawn" : overview.report;
            return picture;
        }
        const std::string why = WritePictureFile(job.thumbnail, png.data(), png.size());
        if (!why.empty()) {
            picture.reason = "its thumbnail cannot be written: " + why;
            return picture;
        }
    }
    if (writeError != 0) {
        picture.reason = std::string("its picture cannot be written: ") + std::strerror(writeError);
        return picture;
    }
    picture.drawn = true;
    picture.cut = tall.status == VideoCard::kTallScreenFullStatus;
    picture.has2x = has2x;
    picture.tallWidth = kTallWidth;
    picture.tallHeight = rows * kCellHeight;
    return picture;
}

}  // namespace

std::vector<SitePictures> MakeSitePictures(const CurrentDirectory& directory, const std::vector<SitePictureJob>& jobs,
                                           const std::string& software,
                                           const std::function<void(size_t index)>& done) {
    std::vector<SitePictures> pictures(jobs.size());
    // Threads of this process, each showing its files on a PC of its own,
    // take the jobs from a counter they share; `done` is told under a lock.
    std::atomic<size_t> nextJob{0};
    std::mutex telling;
    auto work = [&] {
        for (size_t index; StopSignalStatus() == 0 && (index = nextJob.fetch_add(1)) < jobs.size();) {
            try {
                pictures[index] = drawJob(directory, jobs[index], software);
            } catch (const std::exception& error) {
                pictures[index] = SitePictures{};
                pictures[index].reason = std::string("its drawing failed: ") + error.what();
            }
            const std::lock_guard<std::mutex> lock(telling);
            done(index);
        }
    };
    const int workers = std::max(1, std::min<int>(AvailableCores(), static_cast<int>(jobs.size())));
    std::vector<std::thread> threads;
    for (int k = 0; k < workers; ++k) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    return pictures;
}

}  // namespace platform
