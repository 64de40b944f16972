#include "ansiview/site/site_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ansiview/pictures/forked_jobs.h"
#include "ansiview/pictures/picture_output.h"
#include "ansiview/pictures/png_pieces.h"
#include "ansiview/pictures/tall_picture.h"
#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/services/running_pc.h"

namespace platform {

namespace {

constexpr uint8_t kTextMode = 1, kOverviewMode = 4;
constexpr int kCellHeight = 16;
constexpr int kTallWidth = VideoCard::kTextColumns * 9;
// A double copy past this height would be a picture no browser wants to
// decode (and a file this long is read in its single copy just as well).
constexpr int kMax2xHeight = 16384;

// What a worker tells of a job: its number, how it ended, and the rows of
// its tall picture.
enum Outcome : uint32_t { kDrawn = 0, kCut = 1, kUnreadable = 2, kUnwritable = 3 };
uint32_t message(size_t index, Outcome outcome, bool has2x, int rows) {
    return static_cast<uint32_t>(index) << 17 | outcome << 15 | (has2x ? 1u : 0u) << 14 | static_cast<uint32_t>(rows);
}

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

// A thread's deflate stream for the double pictures, begun once: fastest
// deflate, in zlib's wrapper so that it sums the rows for the check.
class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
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
    std::vector<uint8_t> dots(static_cast<size_t>(kTallWidth) * kCellHeight);
    // A text row's lines as the PNG has them: filter byte, then the dots.
    std::vector<uint8_t> lines(kFiltered * kCellHeight * 2, 0);
    std::vector<uint8_t> deflated;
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

// Where a worker leaves the reason of a job it could not do.
std::string reasonFile(const SitePictureJob& job) { return job.tall + ".why"; }

void leaveReason(const SitePictureJob& job, const std::string& reason) {
    std::ofstream(reasonFile(job), std::ios::binary) << reason;
}

std::string takeReason(const SitePictureJob& job) {
    std::ifstream in(reasonFile(job), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(reasonFile(job).c_str());
    return text.str();
}

// A tall screen of as many rows as the file may well reach: clearing and
// looking over ten thousand rows costs more than showing most files. A
// file that comes near its end is shown again on the tallest.
int likelyRows(uint64_t bytes) {
    return static_cast<int>(std::clamp<uint64_t>(bytes / 16 + 100, 200, VideoCard::kMaxTallRows));
}
constexpr int kNearTheEnd = 50;

uint32_t drawJob(const ArtViewer& viewer, const CurrentDirectory& directory, const SitePictureJob& job, size_t index) {
    int rows = 0, writeError = 0;
    bool has2x = false;
    const std::optional<uint64_t> size = directory.mounted().fileSize(job.realName);
    ArtShowing tall;
    for (int tallRows = likelyRows(size.value_or(UINT64_MAX));;) {
        bool again = false;
        ArtViewer onTallScreen = viewer;
        onTallScreen.viewToEnd = [&viewer, tallRows](const std::string& name, uint8_t mode) {
            Pc().video.setTallText(tallRows);
            viewer.viewToEnd(name, mode);
        };
        tall = ShowArtToEnd(onTallScreen, directory, job.name, kTextMode, false, [&](Machine& pc) {
            rows = shownRows(pc.video);
            if (tallRows < VideoCard::kMaxTallRows && rows + kNearTheEnd >= tallRows) {
                again = true;
                return;
            }
            PictureOutput output;
            writeError = output.open(job.tall);
            if (writeError == 0) writeError = WriteTallPicture(pc, output);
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
        leaveReason(job, tall.report.empty() ? "it cannot be read (status " + std::to_string(tall.status) + ")"
                                             : tall.report);
        return message(index, kUnreadable, false, 0);
    }
    if (writeError == 0 && !job.thumbnail.empty()) {
        std::vector<uint8_t> bytes;
        ShowArtToEnd(viewer, directory, job.name, kOverviewMode, false, [&](Machine& pc) {
            if (!EncodePng(pc.frame(), bytes)) writeError = EIO;
        });
        if (writeError == 0) {
            const std::string why = WritePictureFile(job.thumbnail, bytes.data(), bytes.size());
            if (!why.empty()) {
                leaveReason(job, "its thumbnail cannot be written: " + why);
                return message(index, kUnwritable, false, 0);
            }
        }
    }
    if (writeError != 0) {
        leaveReason(job, std::string("its picture cannot be written: ") + std::strerror(writeError));
        return message(index, kUnwritable, false, 0);
    }
    const bool cut = tall.status == VideoCard::kTallScreenFullStatus;
    return message(index, cut ? kCut : kDrawn, has2x, rows);
}

}  // namespace

std::vector<SitePictures> MakeSitePictures(const ArtViewer& viewer, const CurrentDirectory& directory,
                                           const std::vector<SitePictureJob>& jobs,
                                           const std::function<void(size_t index)>& done) {
    std::vector<SitePictures> pictures(jobs.size());
    std::vector<bool> heard(jobs.size(), false);
    const auto hear = [&](size_t index) {
        if (index >= jobs.size() || heard[index]) return;
        heard[index] = true;
        done(index);
    };
    const int workers = std::max(1, std::min<int>(AvailableCores(), static_cast<int>(jobs.size())));
    const bool ran = RunPulledJobs(
        jobs.size(), workers,
        [&](size_t index, int, const std::function<void(uint32_t)>& tell) {
            tell(drawJob(viewer, directory, jobs[index], index));
        },
        [&](uint32_t said) {
            const size_t index = said >> 17;
            if (index >= jobs.size()) return;
            SitePictures& picture = pictures[index];
            const uint32_t outcome = (said >> 15) & 3;
            if (outcome == kDrawn || outcome == kCut) {
                picture.drawn = true;
                picture.cut = outcome == kCut;
                picture.has2x = (said >> 14) & 1;
                picture.tallWidth = kTallWidth;
                picture.tallHeight = static_cast<int>(said & 0x3FFF) * kCellHeight;
            } else {
                picture.reason = takeReason(jobs[index]);
                if (picture.reason.empty()) picture.reason = "it could not be drawn";
            }
            hear(index);
        },
        [&](size_t index, int) {
            if (index < jobs.size() && !heard[index]) {
                pictures[index].reason = "its drawing stopped before the end";
                hear(index);
            }
        });
    if (!ran)
        for (size_t i = 0; i < jobs.size(); ++i)
            if (!heard[i]) {
                pictures[i].reason = "no worker could be started to draw it";
                hear(i);
            }
    return pictures;
}

}  // namespace platform
