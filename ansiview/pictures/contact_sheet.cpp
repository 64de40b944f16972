#include "ansiview/pictures/contact_sheet.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "ansiview/overview_palette.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"
#include "platform/devices/stop_signals.h"
#include "ansiview/pictures/available_cores.h"
#include "ansiview/pictures/png_pieces.h"
#include "packs/sauce_record.h"
#include "packs/text/member_name_text.h"
#include "platform/hosts/desktop/command_line.h"
#include "platform/hosts/pure/valid_utf8.h"
#include "platform/services/dos.h"

namespace platform {

namespace {

// The sheet's own colours are the VGA's: black paper, a dark grey frame,
// light grey names (light red for a file that cannot be read), a white title.
using Colour = PngPieces::Colour;
constexpr Colour kPaper{0, 0, 0};
constexpr Colour kFrame{85, 85, 85};
constexpr Colour kName{170, 170, 170};
constexpr Colour kUnreadName{255, 85, 85};
constexpr Colour kTitle{255, 255, 255};

// Dots: around the sheet, between cells, under a thumbnail before its name,
// and the font's cell.
constexpr int kMargin = 8, kGap = 8, kNameGap = 3, kFont = 8;
// Under each name the title and the artist its SAUCE record names, when it
// does: a line each, kept in every sheet, so that its height is known
// before any file is shown; a dot between the lines.
constexpr int kCaptionLines = 2, kCaptionLine = kFont + 1;

struct ThumbnailSize {
    int width, height;
};

ThumbnailSize thumbnailSize(uint8_t mode) {
    if (mode == 3) return {640, 480};
    if (mode == 4) return {320, 200};
    return {720, 400};
}

// The colours a sheet is written in: a palette of the screen mode's own
// colours (the overview's 256, or the 16 of the other modes, among which
// the sheet's own are), each dot an index of it, 8 bits or 4; or, with no
// palette, RGB dots, for a sheet one of whose files shows a colour the
// palette does not hold.
class SheetPalette {
public:
    static constexpr uint16_t kMissing = 0x100;
    SheetPalette() = default;
    explicit SheetPalette(uint8_t mode) {
        // The VGA's 6 bits of a colour component shown in 8.
        auto widen = [](int16_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
        auto add = [&](const ansiview::PaletteEntry& e) {
            const Colour c{widen(e.r), widen(e.g), widen(e.b)};
            if (index(c) == kMissing) {
                indices_.emplace(key(c), static_cast<uint16_t>(colours_.size()));
                colours_.push_back(c);
            }
        };
        if (mode == 4)
            for (const ansiview::PaletteEntry& e : ansiview::OverviewPalette) add(e);
        else
            for (const ansiview::PaletteEntry& e : ansiview::StandardPalette) add(e);
        bits_ = colours_.size() <= 16 ? 4 : 8;
    }
    bool rgb() const { return colours_.empty(); }
    int bits() const { return bits_; }
    const std::vector<Colour>& colours() const { return colours_; }
    // The index of `c`, or kMissing.
    uint16_t index(const Colour& c) const {
        const auto found = indices_.find(key(c));
        return found == indices_.end() ? kMissing : found->second;
    }
    size_t rowBytes(int width) const {
        const size_t w = static_cast<size_t>(width);
        return rgb() ? 3 * w : bits_ == 8 ? w : (w + 1) / 2;
    }
    // A row of colour indices `dots` (`width` of them, each < the palette's
    // size) as the PNG has it.
    void pack(const uint8_t* dots, int width, uint8_t* out) const {
        if (bits_ == 8) {
            std::memcpy(out, dots, static_cast<size_t>(width));
            return;
        }
        for (int x = 0; x + 1 < width; x += 2) *out++ = static_cast<uint8_t>(dots[x] << 4 | dots[x + 1]);
        if (width & 1) *out = static_cast<uint8_t>(dots[width - 1] << 4);
    }

private:
    static uint32_t key(const Colour& c) { return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]; }
    std::vector<Colour> colours_;
    std::map<uint32_t, uint16_t> indices_;
    int bits_ = 0;
};

// The tallest picture a sheet is written as: image viewers refuse taller
// ones, so a taller sheet is written as pages.
constexpr int kMaxPageHeight = 16384;

class SheetLayout {
public:
    SheetLayout(size_t count, int columns, ThumbnailSize thumb, const SheetPalette& palette)
        : thumb_(thumb), count_(count), palette_(palette) {
        columns_ = std::max<int>(1, std::min<int>(columns, static_cast<int>(std::max<size_t>(count_, 1))));
        bands_ = static_cast<int>((count_ + columns_ - 1) / columns_);
        width_ = 2 * kMargin + columns_ * (thumb.width + 2) + (columns_ - 1) * kGap;
        bandsPerPage_ = std::max(1, (kMaxPageHeight - headerHeight() - kMargin + kGap) / (cellHeight() + kGap));
    }
    int width() const { return width_; }
    size_t rowBytes() const { return palette_.rowBytes(width_); }
    const SheetPalette& palette() const { return palette_; }
    int columns() const { return columns_; }
    int bands() const { return bands_; }
    // The title's lines and the gap under them.
    int headerHeight() const { return kMargin + kFont + kGap; }
    // A band of thumbnails with their names, and the gap under it but the
    // last of its page.
    int bandHeight(int band) const { return cellHeight() + (isLastOfPage(band) ? 0 : kGap); }
    int cellHeight() const { return thumb_.height + 2 + kNameGap + kFont + kCaptionLines * kCaptionLine; }
    int cellLeft(int column) const { return kMargin + column * (thumb_.width + 2 + kGap); }
    size_t first(int band) const { return static_cast<size_t>(band) * columns_; }
    size_t last(int band) const { return std::min(first(band) + columns_, count_); }
    ThumbnailSize thumb() const { return thumb_; }
    // The characters of a name that fit under a thumbnail.
    size_t nameLength() const { return static_cast<size_t>((thumb_.width + 2) / kFont); }
    // Pages: each with the title, its bands and the bottom margin.
    int pages() const { return std::max(1, (bands_ + bandsPerPage_ - 1) / bandsPerPage_); }
    int pageOf(int band) const { return band / bandsPerPage_; }
    bool isFirstOfPage(int band) const { return band % bandsPerPage_ == 0; }
    bool isLastOfPage(int band) const { return band + 1 == bands_ || (band + 1) % bandsPerPage_ == 0; }
    int pageHeight(int page) const {
        int height = headerHeight() + (count_ == 0 ? kFont : 0) + kMargin;
        for (int band = page * bandsPerPage_; band < std::min(bands_, (page + 1) * bandsPerPage_); ++band)
            height += bandHeight(band);
        return height;
    }

private:
    ThumbnailSize thumb_;
    size_t count_;
    const SheetPalette& palette_;
    int columns_ = 1, bands_ = 0, width_ = 0, bandsPerPage_ = 1;
};

// The file of page `page` (0 the first) of a sheet written to `out`:
// OUT.png, OUT-2.png, ... Standard output takes one picture whatever its
// height.
std::string pageFile(const std::string& out, int page) {
    if (page == 0) return out;
    const std::string number = "-" + std::to_string(page + 1);
    const size_t slash = out.rfind('/');
    const size_t dot = out.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return out + number;
    return out.substr(0, dot) + number + out.substr(dot);
}

// Dot lines of the sheet, composed in place in RGB.
class Lines {
public:
    Lines(const SheetLayout& layout, int count)
        : layout_(layout), rgbBytes_(static_cast<size_t>(layout.width()) * 3), count_(count),
          bytes_(rgbBytes_ * static_cast<size_t>(count)) {
        // Black paper is the zeroed bytes already.
        if (kPaper == Colour{0, 0, 0}) return;
        for (size_t i = 0; i < bytes_.size(); i += 3) std::memcpy(&bytes_[i], kPaper.data(), 3);
    }
    uint8_t* line(int y) { return &bytes_[rgbBytes_ * static_cast<size_t>(y)]; }
    void put(int x, int y, const Colour& c) { std::memcpy(line(y) + 3 * x, c.data(), 3); }
    // `text` in the 8x8 font with its top-left at (x, y), at most `length`
    // characters.
    void text(int x, int y, const std::string& text, size_t length, const Colour& ink) {
        for (size_t i = 0; i < std::min(text.size(), length); ++i) {
            const uint8_t* glyph = glyphs::Vga8x8(static_cast<uint8_t>(text[i]));
            for (int gy = 0; gy < kFont; ++gy)
                for (int gx = 0; gx < kFont; ++gx)
                    if ((glyph[gy] >> (7 - gx)) & 1) put(x + static_cast<int>(i) * kFont + gx, y + gy, ink);
        }
    }
    // As a piece of the PNG's image data, in the sheet's colours (the
    // sheet's own colours are among the palette's).
    std::vector<uint8_t> deflated(uint32_t& adler, uint64_t& length) const {
        const SheetPalette& palette = layout_.palette();
        const int width = layout_.width();
        std::vector<uint8_t> out(DeflatedRowsBound(layout_.rowBytes(), count_));
        std::vector<uint8_t> indices(static_cast<size_t>(width)), row(layout_.rowBytes());
        out.resize(DeflateRowsFrom(
            [&](int y) -> const uint8_t* {
                const uint8_t* rgb = &bytes_[rgbBytes_ * static_cast<size_t>(y)];
                if (palette.rgb()) return rgb;
                for (int x = 0; x < width; ++x)
                    indices[static_cast<size_t>(x)] =
                        static_cast<uint8_t>(palette.index(Colour{rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]}));
                palette.pack(indices.data(), width, row.data());
                return row.data();
            },
            layout_.rowBytes(), count_, out.data(), adler, length));
        return out;
    }

private:
    const SheetLayout& layout_;
    size_t rgbBytes_;
    int count_;
    std::vector<uint8_t> bytes_;
};

// A band's dots a byte each until its rows are deflated: a thumbnail's
// through its own PC's colours, the rest through the sheet's. A third of
// the memory of the band's RGB, which four workers side by side share the
// caches and the memory's bandwidth for.
class BandDots {
public:
    enum : uint8_t { kPaperDot, kFrameDot, kNameDot, kUnreadNameDot };
    BandDots(const SheetLayout& layout, int count)
        : layout_(layout), width_(static_cast<size_t>(layout.width())), count_(count),
          dots_(width_ * static_cast<size_t>(count), kPaperDot), row_(width_ * 3),
          cellColours_(static_cast<size_t>(layout.columns())) {
        static_assert(kPaperDot == 0);
        for (const Colour& c : {kPaper, kFrame, kName, kUnreadName}) sheetColours_.push_back(c);
        // A cell with no file is paper.
        for (auto& colours : cellColours_)
            for (auto& c : colours) std::memcpy(c, kPaper.data(), 3);
    }
    uint8_t* line(int y) { return &dots_[width_ * static_cast<size_t>(y)]; }
    size_t stride() const { return width_; }
    uint8_t (*colours(int column))[3] { return cellColours_[static_cast<size_t>(column)].data(); }
    void put(int x, int y, uint8_t dot) { line(y)[x] = dot; }
    void text(int x, int y, const std::string& text, size_t length, uint8_t ink) {
        for (size_t i = 0; i < std::min(text.size(), length); ++i) {
            const uint8_t* glyph = glyphs::Vga8x8(static_cast<uint8_t>(text[i]));
            for (int gy = 0; gy < kFont; ++gy)
                for (int gx = 0; gx < kFont; ++gx)
                    if ((glyph[gy] >> (7 - gx)) & 1) put(x + static_cast<int>(i) * kFont + gx, y + gy, ink);
        }
    }
    // As a piece of the PNG's image data: each line turned into the sheet's
    // colours only as deflate takes it. False in `missing` when a dot's
    // colour is not the palette's (nothing of the piece is then of use).
    size_t deflate(uint8_t* out, uint32_t& adler, uint64_t& length, bool& missing) {
        const SheetPalette& palette = layout_.palette();
        if (palette.rgb()) return deflateRgb(out, adler, length);
        const ThumbnailSize t = layout_.thumb();
        // Each cell's colour numbers, and the sheet's, as the palette's.
        std::vector<std::array<uint16_t, 256>> cellIndices(cellColours_.size());
        for (size_t column = 0; column < cellColours_.size(); ++column)
            for (int i = 0; i < 256; ++i) {
                const uint8_t* c = cellColours_[column][static_cast<size_t>(i)];
                cellIndices[column][static_cast<size_t>(i)] = palette.index(Colour{c[0], c[1], c[2]});
            }
        uint16_t sheet[4];
        for (size_t i = 0; i < 4; ++i) sheet[i] = palette.index(sheetColours_[i]);
        std::vector<uint8_t> indices(width_);
        const int width = static_cast<int>(width_);
        missing = false;
        return DeflateRowsFrom(
            [&](int y) {
                const uint8_t* dots = line(y);
                uint16_t seen = 0;  // kMissing once a colour is not the palette's
                auto sheetDots = [&](int from, int to) {
                    for (int x = from; x < to; ++x) {
                        const uint16_t k = sheet[dots[x]];
                        seen |= k;
                        indices[static_cast<size_t>(x)] = static_cast<uint8_t>(k);
                    }
                };
                if (y < 1 || y > t.height) {
                    sheetDots(0, width);
                } else {
                    int x = 0;
                    for (int column = 0; column < layout_.columns(); ++column) {
                        const int left = layout_.cellLeft(column) + 1;
                        sheetDots(x, left);
                        const std::array<uint16_t, 256>& map = cellIndices[static_cast<size_t>(column)];
                        for (x = left; x < left + t.width; ++x) {
                            const uint16_t k = map[dots[x]];
                            seen |= k;
                            indices[static_cast<size_t>(x)] = static_cast<uint8_t>(k);
                        }
                    }
                    sheetDots(x, width);
                }
                if (seen & SheetPalette::kMissing) missing = true;
                palette.pack(indices.data(), width, row_.data());
                return row_.data();
            },
            layout_.rowBytes(), count_, out, adler, length,
            palette.bits() == 8 ? Matches::Runs : Matches::Anywhere);
    }

    // The same in RGB.
    size_t deflateRgb(uint8_t* out, uint32_t& adler, uint64_t& length) {
        const ThumbnailSize t = layout_.thumb();
        return DeflateRowsFrom(
            [&](int y) {
                const uint8_t* dots = line(y);
                uint8_t* p = row_.data();
                auto sheet = [&](int from, int to) {
                    for (int x = from; x < to; ++x, p += 3) std::memcpy(p, sheetColours_[dots[x]].data(), 3);
                };
                if (y < 1 || y > t.height) {
                    sheet(0, static_cast<int>(width_));
                    return row_.data();
                }
                int x = 0;
                for (int column = 0; column < layout_.columns(); ++column) {
                    const int left = layout_.cellLeft(column) + 1;
                    sheet(x, left);
                    const uint8_t (*colours)[3] = cellColours_[static_cast<size_t>(column)].data();
                    for (x = left; x < left + t.width; ++x, p += 3) std::memcpy(p, colours[dots[x]], 3);
                }
                sheet(x, static_cast<int>(width_));
                return row_.data();
            },
            width_ * 3, count_, out, adler, length);
    }

private:
    const SheetLayout& layout_;
    size_t width_;
    int count_;
    std::vector<uint8_t> dots_, row_;
    std::vector<Colour> sheetColours_;
    std::vector<std::array<uint8_t[3], 256>> cellColours_;
};

// What a worker hands back for its band: how each file went, then the
// band's dot lines deflated.
struct FileOutcome {
    int32_t status;  // ArtShowing's, or -1 for a file that was not shown
    uint32_t reportLength;
    char report[500];
    // Who made it, as its SAUCE record says (SauceCredit), for the sheet's text.
    uint32_t creditLength;
    char credit[160];
};
constexpr int kMaxBandFiles = 64;
struct BandHeader {
    int32_t band;
    uint64_t size, length;
    uint32_t adler;
    // Of a pack in shares: what the band's share decoded, and whether it
    // found a member the listing has as sound that could not be decoded.
    uint64_t decodedBytes;
    uint8_t packToReadWhole;
    // A dot's colour was not the palette's: the sheet is to be made in RGB.
    uint8_t colourMissing;
    FileOutcome files[kMaxBandFiles];
};

// The header's bytes a band's slot holds: the outcomes of a band's files
// only, so that no more of a band's memory is touched than is used.
size_t headerBytes(const SheetLayout& layout) {
    return offsetof(BandHeader, files) + sizeof(FileOutcome) * static_cast<size_t>(layout.columns());
}

// A piece of the PNG's image data: the title's and the bottom margin's as
// deflated, a band's framed as its chunk.
struct Piece {
    std::vector<uint8_t> bytes;
    uint32_t adler = 1;
    uint64_t length = 0;
};

// A worker's job: every file of the band shown on its PC (`kept`, or a
// fresh one a file), one after another (or, unless `show`, none of them:
// empty frames), and the band's lines put together and deflated.
void makeBand(const SheetRequest& request, const std::vector<std::string>& names, const SheetLayout& layout,
              int band, bool show, uint8_t* slot, KeptPc* kept = nullptr) {
    BandHeader header{};
    header.band = band;
    // The band's own members decoded, into a pack of its own for its files.
    std::optional<CurrentDirectory> decoded;
    if (show && request.shares) {
        std::optional<ArtPack::Result> share = request.shares->decode(static_cast<size_t>(band));
        if (!share) {
            header.packToReadWhole = 1;
            std::memcpy(slot, &header, headerBytes(layout));
            return;
        }
        header.decodedBytes = share->decodedBytes;
        decoded = PackDirectory(std::move(share->pack), request.directory.mounted().label());
        decoded->listing = request.directory.listing;
        decoded->lfEndsLines = request.directory.lfEndsLines;
    }
    const CurrentDirectory& directory = decoded ? *decoded : request.directory;
    const ThumbnailSize t = layout.thumb();
    BandDots lines(layout, layout.bandHeight(band));
    for (size_t i = layout.first(band); i < layout.last(band); ++i) {
        FileOutcome& outcome = header.files[i - layout.first(band)];
        const int column = static_cast<int>(i - layout.first(band));
        const int left = layout.cellLeft(column);
        bool readable = false;
        std::optional<SauceRecord> record;
        if (show && i < request.files.size()) {
            const ArtShowing showing =
                ShowArtToEnd(directory, names[i], request.mode, false, [&](Machine& pc) {
                    if (pc.video.pictureSize() != std::pair{t.width, t.height}) return;
                    readable = true;
                    record = pc.artRecord();
                    pc.video.composeIndices(pc.dac, lines.line(1) + left + 1, lines.stride(), lines.colours(column));
                }, kept);
            outcome.status = showing.status;
            std::string why = showing.report;
            if (why.empty() && !readable) why = "the viewer ended with status " + std::to_string(showing.status);
            readable = readable && showing.status == ArtShowing::kAtEnd;
            outcome.reportLength = static_cast<uint32_t>(std::min(why.size(), sizeof outcome.report));
            std::memcpy(outcome.report, why.data(), outcome.reportLength);
        } else {
            outcome.status = -1;
        }
        if (!readable) {
            // An empty frame.
            for (int y = 1; y <= t.height; ++y) std::memset(lines.line(y) + left + 1, 0, static_cast<size_t>(t.width));
            std::memset(lines.colours(column), 0, 256 * 3);
        }
        for (int x = 0; x < t.width + 2; ++x) {
            lines.put(left + x, 0, BandDots::kFrameDot);
            lines.put(left + x, t.height + 1, BandDots::kFrameDot);
        }
        for (int y = 1; y <= t.height; ++y) {
            lines.put(left, y, BandDots::kFrameDot);
            lines.put(left + t.width + 1, y, BandDots::kFrameDot);
        }
        const int nameTop = t.height + 2 + kNameGap;
        lines.text(left, nameTop, names[i], layout.nameLength(),
                   readable ? BandDots::kNameDot : BandDots::kUnreadNameDot);
        if (readable && record) {
            // In the font's own code page, cut to the frame's width.
            lines.text(left, nameTop + kCaptionLine, Utf8ToCp437Glyphs(record->title), layout.nameLength(), BandDots::kNameDot);
            lines.text(left, nameTop + 2 * kCaptionLine, Utf8ToCp437Glyphs(record->author), layout.nameLength(),
                       BandDots::kNameDot);
            const std::string credit = SauceCredit(*record);
            outcome.creditLength = static_cast<uint32_t>(std::min(credit.size(), sizeof outcome.credit));
            std::memcpy(outcome.credit, credit.data(), outcome.creditLength);
        }
    }
    // Framed as the PNG's chunk here, so that the writer only writes it.
    bool missing = false;
    header.size = lines.deflate(slot + sizeof header + kChunkHead, header.adler, header.length, missing);
    header.colourMissing = missing ? 1 : 0;
    FrameImageData(slot + sizeof header, header.size);
    std::memcpy(slot, &header, headerBytes(layout));
}

// The bands the workers have made, in the order they were made, for the
// thread that writes the sheet.
class MadeBands {
public:
    struct Made {
        int band;
        std::vector<uint8_t> slot;  // as makeBand() fills it; empty when its making failed
    };
    void put(Made made) {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            made_.push_back(std::move(made));
        }
        changed_.notify_one();
    }
    void workerEnded() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            ++ended_;
        }
        changed_.notify_one();
    }
    // The next band made, or nullopt once all `workers` have ended and every
    // band made is taken.
    std::optional<Made> take(int workers) {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait(lock, [&] { return !made_.empty() || ended_ == workers; });
        if (made_.empty()) return std::nullopt;
        Made made = std::move(made_.front());
        made_.pop_front();
        return made;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Made> made_;
    int ended_ = 0;
};

// A worker makes a PC, its video memory and its pictures for every file,
// blocks of a few hundred kilobytes each: kept in the heap when freed, not
// handed back to the kernel and faulted in again, page by page, for the next
// file.
void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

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

// The bytes of each file to show from file `from` on, which its showing
// takes time in proportion to; 0 for one that is not there, and for those
// before `from`.
std::vector<uint64_t> fileSizes(const SheetRequest& request, const DosNames* names, size_t from) {
    std::vector<uint64_t> sizes(request.files.size(), 0);
    if (!names) return sizes;
    for (size_t i = from; i < sizes.size(); ++i) {
        const std::string* real = names->realName(request.files[i]);
        if (!real) continue;
        if (request.shares) {
            sizes[i] = request.shares->size(*real);
        } else {
            sizes[i] = request.directory.mounted().fileSize(*real).value_or(0);
        }
    }
    return sizes;
}

// The order the bands are handed out in: the sheet's, so that it is written
// as it goes, but for the last few, the largest first, so that the workers
// end together. Past the first bands held back, no more wait.
size_t bandOrderTail(const SheetLayout& layout, int workers) {
    return std::min(static_cast<size_t>(layout.bands()), static_cast<size_t>(2 * workers));
}

std::vector<int> bandOrder(const SheetLayout& layout, const std::vector<uint64_t>& sizes, int workers) {
    std::vector<int> order(static_cast<size_t>(layout.bands()));
    for (int band = 0; band < layout.bands(); ++band) order[static_cast<size_t>(band)] = band;
    auto bandSize = [&](int band) {
        uint64_t total = 0;
        for (size_t i = layout.first(band); i < layout.last(band) && i < sizes.size(); ++i) total += sizes[i];
        return total;
    };
    const size_t tail = bandOrderTail(layout, workers);
    std::stable_sort(order.end() - static_cast<std::ptrdiff_t>(tail), order.end(),
                     [&](int a, int b) { return bandSize(a) > bandSize(b); });
    return order;
}

// A file of the sheet as messages name it: its real path ("PACK:NAME" for a
// pack's member), with the DOS name it is listed under when that differs.
std::string shownPath(const SheetRequest& request, const std::string& dosName) {
    const std::string* real = request.directory.listing ? request.directory.listing->realName(dosName) : nullptr;
    if (!real) return PrintableBytes(dosName);
    std::string path;
    if (request.directory.mounted().isPack()) path = request.place + ":" + *real;
    else if (request.place.empty() || request.place == ".") path = *real;
    else path = request.place + (request.place.back() == '/' ? "" : "/") + *real;
    std::string shown = "'" + PrintableBytes(path) + "'";
    if (*real != dosName) shown += " (" + dosName + ")";
    return shown;
}

// What makeSheet() returns, with nothing said, when a file showed a colour
// that the palette does not hold: the sheet is then to be made in RGB.
constexpr int kSheetInRgb = -2;

int makeSheet(const SheetRequest& request, const SheetPalette& palette) {
    std::vector<std::string> names = request.files;
    names.insert(names.end(), request.unreadable.begin(), request.unreadable.end());
    const SheetLayout layout(names.size(), std::min(request.columns, kMaxBandFiles), thumbnailSize(request.mode),
                             palette);
    // Standard output takes the sheet as one picture.
    const bool paged = request.out != "-";
    auto firstOfPage = [&](int band) { return band == 0 || (paged && layout.isFirstOfPage(band)); };
    auto lastOfPage = [&](int band) { return band + 1 == layout.bands() || (paged && layout.isLastOfPage(band)); };
    int fileFailed = 0;  // the page whose file could not be written, + 1
    auto cannotWrite = [&](int error) {
        const std::string out = pageFile(request.out, std::max(fileFailed - 1, 0));
        std::cerr << request.programName << ": cannot write '" << PrintableBytes(out) << "': " << std::strerror(error)
                  << std::endl;
        return 1;
    };
    PictureOutput output;
    if (const int error = output.open(request.out)) {
        fileFailed = 1;
        return cannotWrite(error);
    }
    if (paged && layout.pages() > 1)
        std::cerr << request.programName << ": the sheet is " << layout.pages() << " pictures of at most "
                  << kMaxPageHeight << " dots: " << PrintableBytes(request.out) << " to "
                  << PrintableBytes(pageFile(request.out, layout.pages() - 1)) << std::endl;
    // The one picture's height on standard output.
    int wholeHeight = layout.headerHeight() + (names.empty() ? kFont : 0) + kMargin;
    for (int band = 0; band < layout.bands(); ++band) wholeHeight += layout.bandHeight(band);

    // The page being written, begun as its first band comes in.
    std::optional<PngPieces> png;
    int page = 0;
    // The bottom margin, deflated with the title.
    Piece last;

    const size_t slotBytes = sizeof(BandHeader) + kChunkHead +
                             DeflatedRowsBound(layout.rowBytes(), layout.cellHeight() + kGap) + kChunkTail;
    // Bands are written in order as they come; one that comes early waits.
    std::map<int, Piece> waiting;
    int nextBand = 0;
    size_t done = 0;
    Progress progress(request.programName, names.size());
    progress.update(0);
    // Every page written: done as the last band comes in, while the workers
    // end. 0 or the errno.
    std::optional<int> written;
    // The place listed once for every file's showing.
    SheetRequest listed = request;
    if (!listed.directory.listing)
        if (std::optional<DosNames> listing = ReadDosNames(request.directory))
            listed.directory.listing = std::make_shared<const DosNames>(std::move(*listing));
    std::vector<int> order;
    const int workers = std::max(1, std::min(AvailableCores(), layout.bands()));
    // Only the last bands are put in order of their sizes: only their files'
    // sizes are read (a folder's from the disk).
    {
        const size_t tail = bandOrderTail(layout, workers);
        const size_t fromFile = tail > 0 ? layout.first(layout.bands() - static_cast<int>(tail)) : names.size();
        order = bandOrder(layout, fileSizes(request, listed.directory.listing.get(), fromFile), workers);
    }
    // A failure ends the writing: what it wrote is discarded, the pages
    // before it stay.
    auto failed = [&](int error) {
        if (!written) {
            written = error;
            fileFailed = page + 1;
        }
        png.reset();
        output.discard();
    };
    auto beginPage = [&] {
        if (png || written) return;
        if (page > 0)
            if (const int error = output.open(pageFile(request.out, page))) return failed(error);
        png.emplace(output, layout.width(), paged ? layout.pageHeight(page) : wholeHeight, palette.colours());
        // The title, or the note of an empty sheet under it.
        Lines top(layout, layout.headerHeight() + (names.empty() ? kFont : 0));
        top.text(kMargin, kMargin, request.title, static_cast<size_t>((layout.width() - 2 * kMargin) / kFont),
                 kTitle);
        if (names.empty()) {
            const std::string note = "no *." + request.ext + " files";
            top.text(kMargin, layout.headerHeight(), note, note.size(), kName);
        }
        Piece piece;
        piece.bytes = top.deflated(piece.adler, piece.length);
        png->add(piece.bytes.data(), piece.bytes.size(), piece.adler, piece.length);
        if (last.bytes.empty()) last.bytes = Lines(layout, kMargin).deflated(last.adler, last.length);
    };
    // Who made the page's art, as their records say, for the page's text:
    // each band's lines, kept until the band is written.
    std::map<int, std::vector<std::string>> bandCredits;
    std::vector<std::string> pageCredits;
    auto endPage = [&] {
        beginPage();
        if (written) return;
        png->add(last.bytes.data(), last.bytes.size(), last.adler, last.length);
        std::vector<PngText> texts;
        if (!pageCredits.empty()) {
            std::string comment;
            for (const std::string& line : pageCredits) comment += (comment.empty() ? "" : "\n") + line;
            texts = {{"Title", ValidUtf8(request.title)},
                     {"Comment", comment},
                     {"Software", request.programName + " " + ProjectVersion()}};
            pageCredits.clear();
        }
        png->finish(texts);
        const int error = png->error() != 0 ? png->error() : output.commit();
        png.reset();
        if (error != 0) return failed(error);
        ++page;
    };
    // The next band in order, framed at `chunk`.
    auto writeBand = [&](int band, const uint8_t* chunk, size_t size, uint32_t adler, uint64_t length) {
        if (firstOfPage(band)) beginPage();
        if (const auto credits = bandCredits.find(band); credits != bandCredits.end()) {
            pageCredits.insert(pageCredits.end(), credits->second.begin(), credits->second.end());
            bandCredits.erase(credits);
        }
        if (png) png->addFramed(chunk, size, adler, length);
        if (lastOfPage(band)) endPage();
    };
    auto finishPicture = [&] {
        if (layout.bands() == 0) endPage();
        if (!written) written = 0;
    };
    std::vector<uint8_t> ownSlot;
    // A pack in shares: a share a band, of the members the band shows.
    bool packToReadWhole = false;
    uint64_t decodedBytes = 0;
    std::vector<std::string> held = request.heldLines;
    // Lines are held too while the sheet may yet be made again in RGB.
    bool holding = request.shares != nullptr || !palette.rgb();
    bool colourMissing = false;
    if (request.shares) {
        std::vector<std::vector<std::string>> bandMembers(static_cast<size_t>(layout.bands()));
        for (int band = 0; band < layout.bands(); ++band)
            for (size_t i = layout.first(band); i < layout.last(band) && i < request.files.size(); ++i)
                if (const std::string* real = listed.directory.listing ? listed.directory.listing->realName(request.files[i]) : nullptr)
                    bandMembers[static_cast<size_t>(band)].push_back(*real);
        request.shares->deal(bandMembers);
    }
    auto say = [&](const std::string& line) {
        if (holding) held.push_back(line);
        else progress.say(line);
    };
    // Every member known sound, or the sheet ended: what was held is said.
    auto sayHeld = [&] {
        holding = false;
        for (const std::string& line : held) progress.say(line);
        held.clear();
    };
    auto finished = [&](int band, const uint8_t* slot, bool ended) {
        BandHeader header{};
        if (ended) std::memcpy(&header, slot, headerBytes(layout));
        if (packToReadWhole) return;
        if (!ended && request.shares) {
            // Whether its members decode is known only from decoding them.
            if (std::optional<ArtPack::Result> share = request.shares->decode(static_cast<size_t>(band)))
                header.decodedBytes = share->decodedBytes;
            else
                header.packToReadWhole = 1;
        }
        decodedBytes += header.decodedBytes;
        if (header.packToReadWhole || decodedBytes > ArtPack::kMaxTotalBytes) {
            packToReadWhole = true;
            return;
        }
        if (colourMissing || (ended && header.colourMissing)) {
            colourMissing = true;
            return;
        }
        for (size_t i = layout.first(band); i < layout.last(band); ++i) {
            const FileOutcome& outcome = header.files[i - layout.first(band)];
            // Those known not to be readable have been named already.
            const bool known = i >= request.files.size();
            const bool readable = ended && outcome.status == ArtShowing::kAtEnd;
            if (!readable && !known && StopSignalStatus() == 0) {
                const std::string why =
                    ended ? std::string(outcome.report, std::min<size_t>(outcome.reportLength, sizeof outcome.report))
                          : "its worker ended abnormally";
                say(request.programName + ": cannot read " + shownPath(listed, names[i]) + ": " + why);
            }
            if (readable && outcome.creditLength > 0)
                bandCredits[band].push_back(
                    names[i] + ": " +
                    std::string(outcome.credit, std::min<size_t>(outcome.creditLength, sizeof outcome.credit)));
            progress.update(++done);
        }
        if (!ended) {
            // A worker that failed hard leaves its band to be made here,
            // with empty frames.
            ownSlot.resize(slotBytes);
            makeBand(request, names, layout, band, false, ownSlot.data());
            slot = ownSlot.data();
            std::memcpy(&header, slot, sizeof header);
        }
        if (band == nextBand) {
            // The next piece of the picture goes on from the slot itself.
            writeBand(band, slot + sizeof header, header.size, header.adler, header.length);
            ++nextBand;
        } else {
            Piece& arrived = waiting[band];
            arrived.bytes.assign(slot + sizeof header, slot + sizeof header + kChunkHead + header.size + kChunkTail);
            arrived.adler = header.adler;
            arrived.length = header.length;
        }
        for (auto next = waiting.find(nextBand); next != waiting.end(); next = waiting.find(nextBand)) {
            writeBand(nextBand, next->second.bytes.data(), next->second.bytes.size() - kChunkHead - kChunkTail,
                      next->second.adler, next->second.length);
            waiting.erase(next);
            ++nextBand;
        }
        if (nextBand == layout.bands() && StopSignalStatus() == 0) {
            sayHeld();
            finishPicture();
        }
    };
    {
        // Ctrl+C ends the sheet in order: no file is left half-written.
        const StopSignalScope stopSignals;
        keepFreedMemory();
        // Threads of this process, each showing its files on a PC of its
        // own (kept from file to file, started as new for each), take the
        // bands themselves, in `order`, from a counter they share; this
        // thread writes the sheet as the bands come.
        std::atomic<size_t> nextJob{0};
        std::atomic<bool> stopping{false};
        MadeBands made;
        auto work = [&] {
            KeptPc pc;
            for (size_t index; !stopping.load(std::memory_order_relaxed) && StopSignalStatus() == 0 &&
                               (index = nextJob.fetch_add(1)) < order.size();) {
                const int band = order[index];
                std::vector<uint8_t> slot(slotBytes);
                try {
                    makeBand(listed, names, layout, band, true, slot.data(), &pc);
                } catch (const std::exception&) {
                    // Made again by the writer, with empty frames.
                    slot.clear();
                }
                made.put({band, std::move(slot)});
            }
            made.workerEnded();
        };
        std::vector<std::thread> threads;
        for (int k = 0; k < workers; ++k) threads.emplace_back(work);
        while (std::optional<MadeBands::Made> band = made.take(workers)) {
            if (band->slot.empty()) {
                finished(band->band, nullptr, false);
            } else {
                finished(band->band, band->slot.data(), true);
            }
            if (packToReadWhole || colourMissing || (written && *written != 0)) stopping = true;
        }
        for (std::thread& thread : threads) thread.join();
        if (packToReadWhole) return kSheetOfWholePack;
        if (colourMissing) return kSheetInRgb;
        if (const int status = StopSignalStatus()) {
            sayHeld();
            return status;
        }
    }
    sayHeld();
    if (!written) finishPicture();  // a sheet with no bands
    if (*written != 0) return cannotWrite(*written);
    return 0;
}

}  // namespace

int MakeContactSheet(const SheetRequest& request) {
    const int status = makeSheet(request, SheetPalette(request.mode));
    return status == kSheetInRgb ? makeSheet(request, SheetPalette()) : status;
}

}  // namespace platform
