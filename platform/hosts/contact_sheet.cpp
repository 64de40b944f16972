#include "platform/hosts/contact_sheet.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>

#include "platform/devices/glyphs.h"
#include "platform/devices/pc.h"
#include "platform/devices/stop_signals.h"
#include "platform/hosts/forked_jobs.h"
#include "platform/hosts/png_row_writer.h"

namespace platform {

namespace {

using Colour = PngRowWriter::Colour;
constexpr Colour kPaper{24, 24, 24};
constexpr Colour kFrame{96, 96, 96};
constexpr Colour kName{170, 170, 170};
constexpr Colour kUnreadName{255, 85, 85};
constexpr Colour kTitle{255, 255, 255};

// Dots: around the sheet, between cells, under a thumbnail before its name,
// and the font's cell.
constexpr int kMargin = 8, kGap = 8, kNameGap = 3, kFont = 8;

struct ThumbnailSize {
    int width, height;
};

ThumbnailSize thumbnailSize(uint8_t mode) {
    if (mode == 3) return {640, 480};
    if (mode == 4) return {320, 200};
    return {720, 400};
}

// What a worker hands back: its header, then the picture's RGB dots.
struct SlotHeader {
    int32_t status;  // 0 shown to the end
    uint32_t width, height;
    uint32_t reportLength;
    char report[1000];
};

struct Thumbnail {
    bool readable = false;
    std::vector<uint8_t> rgb;
};

class SheetLayout {
public:
    SheetLayout(size_t count, int columns, ThumbnailSize thumb) : thumb_(thumb), count_(count) {
        columns_ = std::max<int>(1, std::min<int>(columns, static_cast<int>(std::max<size_t>(count_, 1))));
        bands_ = static_cast<int>((count_ + columns_ - 1) / columns_);
        width_ = 2 * kMargin + columns_ * (thumb.width + 2) + (columns_ - 1) * kGap;
        const int bodyHeight = count_ == 0 ? kFont : bands_ * cellHeight() + (bands_ - 1) * kGap;
        height_ = kMargin + kFont + kGap + bodyHeight + kMargin;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int columns() const { return columns_; }
    int bands() const { return bands_; }
    int cellHeight() const { return thumb_.height + 2 + kNameGap + kFont; }
    int top() const { return kMargin + kFont + kGap; }
    int bandTop(int band) const { return top() + band * (cellHeight() + kGap); }
    int cellLeft(int column) const { return kMargin + column * (thumb_.width + 2 + kGap); }
    ThumbnailSize thumb() const { return thumb_; }
    // The characters of a name that fit under a thumbnail.
    size_t nameLength() const { return static_cast<size_t>((thumb_.width + 2) / kFont); }

private:
    ThumbnailSize thumb_;
    size_t count_;
    int columns_ = 1, bands_ = 0, width_ = 0, height_ = 0;
};

void put(uint8_t* line, int x, const Colour& c) { std::memcpy(line + 3 * x, c.data(), 3); }

// Line `y` (0..7) of `text` in the 8x8 font from dot `x`, at most `length`
// characters.
void textLine(uint8_t* line, int x, int y, const std::string& text, size_t length, const Colour& ink) {
    for (size_t i = 0; i < std::min(text.size(), length); ++i) {
        const uint8_t bits = glyphs::Vga8x8(static_cast<uint8_t>(text[i]))[y];
        for (int gx = 0; gx < kFont; ++gx)
            if ((bits >> (7 - gx)) & 1) put(line, x + static_cast<int>(i) * kFont + gx, ink);
    }
}

// Writes the sheet's dot lines in order, each band once all its thumbnails
// are there.
class SheetWriter {
public:
    SheetWriter(const SheetRequest& request, const std::vector<std::string>& names, const SheetLayout& layout,
                PngRowWriter& png)
        : request_(request),
          names_(names),
          layout_(layout),
          png_(png),
          line_(static_cast<size_t>(layout.width()) * 3) {}

    void header() {
        for (int y = 0; y < layout_.top(); ++y) {
            blank();
            if (y >= kMargin && y < kMargin + kFont) {
                const size_t fits = static_cast<size_t>((layout_.width() - 2 * kMargin) / kFont);
                textLine(line_.data(), kMargin, y - kMargin, request_.title, fits, kTitle);
            }
            png_.row(line_.data());
        }
        if (names_.empty()) {
            const std::string note = "no *." + request_.ext + " files";
            for (int y = 0; y < kFont; ++y) {
                blank();
                textLine(line_.data(), kMargin, y, note, note.size(), kName);
                png_.row(line_.data());
            }
        }
    }

    // Writes every band whose thumbnails have all come.
    void bandsReady(const std::map<size_t, Thumbnail>& thumbnails) {
        while (nextBand_ < layout_.bands()) {
            const size_t first = static_cast<size_t>(nextBand_) * layout_.columns();
            const size_t last = std::min(first + layout_.columns(), names_.size());
            for (size_t i = first; i < last; ++i)
                if (!thumbnails.count(i)) return;
            band(thumbnails, first, last);
            ++nextBand_;
        }
    }
    void footer() {
        blank();
        for (int y = 0; y < kMargin; ++y) png_.row(line_.data());
    }
    int nextBand() const { return nextBand_; }

private:
    void blank() {
        for (int x = 0; x < layout_.width(); ++x) put(line_.data(), x, kPaper);
    }
    void band(const std::map<size_t, Thumbnail>& thumbnails, size_t first, size_t last) {
        const ThumbnailSize t = layout_.thumb();
        const int height = layout_.cellHeight() + (nextBand_ + 1 < layout_.bands() ? kGap : 0);
        for (int y = 0; y < height; ++y) {
            blank();
            for (size_t i = first; i < last; ++i) {
                const Thumbnail& thumb = thumbnails.at(i);
                const int left = layout_.cellLeft(static_cast<int>(i - first));
                if (y == 0 || y == t.height + 1) {
                    for (int x = 0; x < t.width + 2; ++x) put(line_.data(), left + x, kFrame);
                } else if (y <= t.height) {
                    put(line_.data(), left, kFrame);
                    put(line_.data(), left + t.width + 1, kFrame);
                    if (thumb.readable)
                        std::memcpy(&line_[3 * (left + 1)], &thumb.rgb[static_cast<size_t>(y - 1) * t.width * 3],
                                    static_cast<size_t>(t.width) * 3);
                } else if (y >= t.height + 2 + kNameGap && y < layout_.cellHeight()) {
                    textLine(line_.data(), left, y - (t.height + 2 + kNameGap), names_[i], layout_.nameLength(),
                             thumb.readable ? kName : kUnreadName);
                }
            }
            png_.row(line_.data());
        }
    }

    const SheetRequest& request_;
    const std::vector<std::string>& names_;
    const SheetLayout& layout_;
    PngRowWriter& png_;
    std::vector<uint8_t> line_;
    int nextBand_ = 0;
};

// The line that says how far the sheet is, rewritten in place on a terminal.
class Progress {
public:
    Progress(const std::string& program, size_t total) : program_(program), total_(total), shown_(isatty(2)) {}
    ~Progress() { clear(); }
    void update(size_t done) {
        done_ = done;
        if (shown_) std::cerr << "\r" << program_ << ": sheet: " << done_ << " of " << total_ << " files" << std::flush;
    }
    // A line of its own, with the progress line after it again.
    void say(const std::string& line) {
        clear();
        std::cerr << line << std::endl;
        update(done_);
    }

private:
    void clear() {
        if (shown_) std::cerr << "\r\x1b[K" << std::flush;
    }
    std::string program_;
    size_t total_, done_ = 0;
    bool shown_;
};

}  // namespace

int MakeContactSheet(const SheetRequest& request, const ArtViewer& viewer) {
    const ThumbnailSize size = thumbnailSize(request.mode);
    const size_t pictureBytes = static_cast<size_t>(size.width) * size.height * 3;
    std::vector<std::string> names = request.files;
    names.insert(names.end(), request.unreadable.begin(), request.unreadable.end());
    const SheetLayout layout(names.size(), request.columns, size);
    PictureOutput output;
    auto cannotWrite = [&](int error) {
        std::cerr << request.programName << ": cannot write '" << PrintableBytes(request.out)
                  << "': " << std::strerror(error) << std::endl;
        return 1;
    };
    if (const int error = output.open(request.out)) return cannotWrite(error);
    PngRowWriter png(output, layout.width(), layout.height());
    SheetWriter sheet(request, names, layout, png);
    sheet.header();

    std::map<size_t, Thumbnail> thumbnails;
    for (size_t i = request.files.size(); i < names.size(); ++i) thumbnails[i] = Thumbnail{};
    Progress progress(request.programName, request.files.size());
    progress.update(0);
    auto job = [&](size_t index, uint8_t* slot) {
        SlotHeader header{};
        const ArtShowing showing =
            ShowArtToEnd(viewer, request.directory, request.files[index], request.mode, false, [&](Machine& pc) {
                const Frame& frame = pc.frame();
                header.width = static_cast<uint32_t>(frame.width);
                header.height = static_cast<uint32_t>(frame.height);
                std::memcpy(slot + sizeof header, frame.rgb.data(), std::min(frame.rgb.size(), pictureBytes));
            });
        header.status = showing.status;
        header.reportLength = static_cast<uint32_t>(std::min(showing.report.size(), sizeof header.report));
        std::memcpy(header.report, showing.report.data(), header.reportLength);
        std::memcpy(slot, &header, sizeof header);
    };
    size_t done = 0;
    auto finished = [&](size_t index, const uint8_t* slot, bool ended) {
        Thumbnail& thumb = thumbnails[index];
        SlotHeader header{};
        std::string why = "its worker ended abnormally";
        if (ended) {
            std::memcpy(&header, slot, sizeof header);
            why = std::string(header.report, std::min<size_t>(header.reportLength, sizeof header.report));
            if (why.empty()) why = "the viewer ended with status " + std::to_string(header.status);
        }
        thumb.readable = ended && header.status == ArtShowing::kAtEnd &&
                         header.width == static_cast<uint32_t>(size.width) &&
                         header.height == static_cast<uint32_t>(size.height);
        if (thumb.readable)
            thumb.rgb.assign(slot + sizeof header, slot + sizeof header + pictureBytes);
        else if (StopSignalStatus() == 0)
            progress.say(request.programName + ": cannot read " + PrintableBytes(request.files[index]) + ": " + why);
        progress.update(++done);
        sheet.bandsReady(thumbnails);
        // A band written needs its thumbnails no more.
        const size_t written = static_cast<size_t>(sheet.nextBand()) * layout.columns();
        thumbnails.erase(thumbnails.begin(), thumbnails.lower_bound(written));
    };
    {
        // Ctrl+C ends the sheet in order: no file is left half-written.
        const StopSignalScope stopSignals;
        const bool ran =
            RunForkedJobs(request.files.size(), AvailableCores(), sizeof(SlotHeader) + pictureBytes, job, finished);
        if (const int status = StopSignalStatus()) return status;
        if (!ran) {
            std::cerr << request.programName << ": cannot start the workers: " << std::strerror(errno) << std::endl;
            return 1;
        }
    }
    sheet.footer();
    png.finish();
    if (png.error() != 0) return cannotWrite(png.error());
    if (const int error = output.commit()) return cannotWrite(error);
    return 0;
}

}  // namespace platform
