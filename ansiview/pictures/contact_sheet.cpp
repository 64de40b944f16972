#include "ansiview/pictures/contact_sheet.h"

#include <linux/futex.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <optional>

#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"
#include "platform/devices/stop_signals.h"
#include "ansiview/pictures/forked_jobs.h"
#include "ansiview/pictures/png_pieces.h"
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

struct ThumbnailSize {
    int width, height;
};

ThumbnailSize thumbnailSize(uint8_t mode) {
    if (mode == 3) return {640, 480};
    if (mode == 4) return {320, 200};
    return {720, 400};
}

class SheetLayout {
public:
    SheetLayout(size_t count, int columns, ThumbnailSize thumb) : thumb_(thumb), count_(count) {
        columns_ = std::max<int>(1, std::min<int>(columns, static_cast<int>(std::max<size_t>(count_, 1))));
        bands_ = static_cast<int>((count_ + columns_ - 1) / columns_);
        width_ = 2 * kMargin + columns_ * (thumb.width + 2) + (columns_ - 1) * kGap;
    }
    int width() const { return width_; }
    size_t rowBytes() const { return static_cast<size_t>(width_) * 3; }
    int columns() const { return columns_; }
    int bands() const { return bands_; }
    // The title's lines and the gap under them.
    int headerHeight() const { return kMargin + kFont + kGap; }
    // A band of thumbnails with their names, and the gap under it but the last.
    int bandHeight(int band) const { return cellHeight() + (band + 1 < bands_ ? kGap : 0); }
    int cellHeight() const { return thumb_.height + 2 + kNameGap + kFont; }
    int cellLeft(int column) const { return kMargin + column * (thumb_.width + 2 + kGap); }
    size_t first(int band) const { return static_cast<size_t>(band) * columns_; }
    size_t last(int band) const { return std::min(first(band) + columns_, count_); }
    ThumbnailSize thumb() const { return thumb_; }
    // The characters of a name that fit under a thumbnail.
    size_t nameLength() const { return static_cast<size_t>((thumb_.width + 2) / kFont); }

private:
    ThumbnailSize thumb_;
    size_t count_;
    int columns_ = 1, bands_ = 0, width_ = 0;
};

// Dot lines of the sheet, composed in place.
class Lines {
public:
    Lines(const SheetLayout& layout, int count)
        : rowBytes_(layout.rowBytes()), count_(count), bytes_(rowBytes_ * static_cast<size_t>(count)) {
        // Black paper is the zeroed bytes already.
        if (kPaper == Colour{0, 0, 0}) return;
        for (size_t i = 0; i < bytes_.size(); i += 3) std::memcpy(&bytes_[i], kPaper.data(), 3);
    }
    uint8_t* line(int y) { return &bytes_[rowBytes_ * static_cast<size_t>(y)]; }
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
    // As a piece of the PNG's image data.
    std::vector<uint8_t> deflated(uint32_t& adler, uint64_t& length) const {
        std::vector<uint8_t> out(DeflatedRowsBound(rowBytes_, count_));
        out.resize(DeflateRows(bytes_.data(), rowBytes_, count_, out.data(), adler, length));
        return out;
    }

private:
    size_t rowBytes_;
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
    // As a piece of the PNG's image data: each line turned into RGB only as
    // deflate takes it.
    size_t deflate(uint8_t* out, uint32_t& adler, uint64_t& length) {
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
    FileOutcome files[kMaxBandFiles];
};

// The header's bytes a band's slot holds: the outcomes of a band's files
// only, so that no more of the shared memory is touched than is used.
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

// A worker's job: every file of the band shown on a PC of its own, one
// after another (or, unless `show`, none of them: empty frames), and the
// band's lines put together and deflated.
void makeBand(const SheetRequest& request, const std::vector<std::string>& names, const SheetLayout& layout,
              const ArtViewer& viewer, int band, bool show, uint8_t* slot) {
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
    }
    const CurrentDirectory& directory = decoded ? *decoded : request.directory;
    const ThumbnailSize t = layout.thumb();
    BandDots lines(layout, layout.bandHeight(band));
    for (size_t i = layout.first(band); i < layout.last(band); ++i) {
        FileOutcome& outcome = header.files[i - layout.first(band)];
        const int column = static_cast<int>(i - layout.first(band));
        const int left = layout.cellLeft(column);
        bool readable = false;
        if (show && i < request.files.size()) {
            const ArtShowing showing =
                ShowArtToEnd(viewer, directory, names[i], request.mode, false, [&](Machine& pc) {
                    if (pc.video.pictureSize() != std::pair{t.width, t.height}) return;
                    readable = true;
                    pc.video.composeIndices(pc.dac, lines.line(1) + left + 1, lines.stride(), lines.colours(column));
                });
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
        lines.text(left, t.height + 2 + kNameGap, names[i], layout.nameLength(),
                   readable ? BandDots::kNameDot : BandDots::kUnreadNameDot);
    }
    // Framed as the PNG's chunk here, so that the parent only writes it.
    header.size = lines.deflate(slot + sizeof header + kChunkHead, header.adler, header.length);
    FrameImageData(slot + sizeof header, header.size);
    std::memcpy(slot, &header, headerBytes(layout));
}

// Two slots of shared memory a worker, which its bands take in turn: the
// worker goes on with its next band while the parent takes the last. A slot
// is the worker's once the parent has taken what it told of it.
class BandSlots {
public:
    BandSlots(int workers, size_t slotBytes)
        : count_(2 * static_cast<size_t>(std::max(workers, 1))),
          stride_((sizeof(std::atomic<uint32_t>) + slotBytes + 63) / 64 * 64) {
        mapped_ = stride_ * count_;
        void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        memory_ = static_cast<uint8_t*>(memory);
        for (size_t k = 0; k < count_; ++k) new (memory_ + stride_ * k) std::atomic<uint32_t>(0);
    }
    ~BandSlots() {
        if (memory_) munmap(memory_, mapped_);
    }
    BandSlots(const BandSlots&) = delete;
    BandSlots& operator=(const BandSlots&) = delete;
    bool ready() const { return memory_ != nullptr; }
    size_t count() const { return count_; }
    uint8_t* slot(size_t k) { return memory_ + stride_ * k + sizeof(std::atomic<uint32_t>); }
    // In a worker: slot k once it is free, then told.
    uint8_t* take(size_t k) {
        for (uint32_t told; (told = state(k).load(std::memory_order_acquire)) != 0;)
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state(k)), FUTEX_WAIT, told, nullptr, nullptr, 0);
        return slot(k);
    }
    void told(size_t k) { state(k).store(1, std::memory_order_release); }
    // In the parent: what slot k held is taken.
    void free(size_t k) {
        state(k).store(0, std::memory_order_release);
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state(k)), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
    }

private:
    std::atomic<uint32_t>& state(size_t k) { return *reinterpret_cast<std::atomic<uint32_t>*>(memory_ + stride_ * k); }
    size_t count_, stride_, mapped_ = 0;
    uint8_t* memory_ = nullptr;
};

// A worker makes a PC, its video memory and its pictures for every file,
// blocks of a few hundred kilobytes each: kept in the worker's heap when
// freed, not handed back to the kernel and faulted in again, page by page,
// for the next file.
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

// That order in memory shared with the workers, which take the bands before
// the last few at once, while the parent reads the sizes (a folder's from
// the disk) and puts in the order of those.
class SharedBandOrder {
public:
    SharedBandOrder(int bands, size_t tail) : bands_(static_cast<size_t>(bands)), tail_(tail) {
        mapped_ = sizeof(std::atomic<uint32_t>) + sizeof(int32_t) * std::max<size_t>(bands_, 1);
        void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        ready_ = new (memory) std::atomic<uint32_t>(0);
        order_ = reinterpret_cast<int32_t*>(ready_ + 1);
    }
    ~SharedBandOrder() {
        if (ready_) munmap(ready_, mapped_);
    }
    SharedBandOrder(const SharedBandOrder&) = delete;
    SharedBandOrder& operator=(const SharedBandOrder&) = delete;
    bool ready() const { return ready_ != nullptr; }
    // In the parent.
    void set(const std::vector<int>& order) {
        for (size_t i = 0; i < bands_ && i < order.size(); ++i) order_[i] = order[i];
        ready_->store(1, std::memory_order_release);
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(ready_), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
    }
    // In a worker: the band of job `index`.
    int band(size_t index) {
        if (index + tail_ < bands_) return static_cast<int>(index);
        while (ready_->load(std::memory_order_acquire) == 0)
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(ready_), FUTEX_WAIT, 0, nullptr, nullptr, 0);
        return order_[index];
    }

private:
    size_t bands_, tail_, mapped_ = 0;
    std::atomic<uint32_t>* ready_ = nullptr;
    int32_t* order_ = nullptr;
};

}  // namespace

int MakeContactSheet(const SheetRequest& request, const ArtViewer& viewer) {
    std::vector<std::string> names = request.files;
    names.insert(names.end(), request.unreadable.begin(), request.unreadable.end());
    const SheetLayout layout(names.size(), std::min(request.columns, kMaxBandFiles), thumbnailSize(request.mode));
    auto cannotWrite = [&](int error) {
        std::cerr << request.programName << ": cannot write '" << PrintableBytes(request.out)
                  << "': " << std::strerror(error) << std::endl;
        return 1;
    };
    PictureOutput output;
    if (const int error = output.open(request.out)) return cannotWrite(error);

    int height = layout.headerHeight() + (names.empty() ? kFont : 0) + kMargin;
    for (int band = 0; band < layout.bands(); ++band) height += layout.bandHeight(band);

    // Begun once the workers are at work: until then the parent's time is
    // theirs to wait for.
    std::optional<PngPieces> png;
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
    // The bottom margin and the end of the PNG, then the rename: done as the
    // last band comes in, while the workers end. 0 or the errno.
    std::optional<int> written;
    // The place listed once for every file's showing.
    SheetRequest listed = request;
    if (!listed.directory.listing)
        if (std::optional<DosNames> listing = ReadDosNames(request.directory))
            listed.directory.listing = std::make_shared<const DosNames>(std::move(*listing));
    std::vector<int> order;
    const int workers = AvailableCores();
    SharedBandOrder sharedOrder(layout.bands(), bandOrderTail(layout, workers));
    auto begin = [&] {
        if (png) return;
        png.emplace(output, layout.width(), height);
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
        last.bytes = Lines(layout, kMargin).deflated(last.adler, last.length);
        // Only the last bands are put in order of their sizes: only their
        // files' sizes are read (a folder's from the disk).
        const size_t tail = bandOrderTail(layout, workers);
        const size_t fromFile = tail > 0 ? layout.first(layout.bands() - static_cast<int>(tail)) : names.size();
        order = bandOrder(layout, fileSizes(request, listed.directory.listing.get(), fromFile), workers);
        sharedOrder.set(order);
    };
    auto finishPicture = [&] {
        begin();
        png->add(last.bytes.data(), last.bytes.size(), last.adler, last.length);
        png->finish();
        written = png->error() != 0 ? png->error() : output.commit();
    };
    std::vector<uint8_t> ownSlot;
    // A pack in shares: a share a band, of the members the band shows.
    bool packToReadWhole = false;
    uint64_t decodedBytes = 0;
    std::vector<std::string> held = request.heldLines;
    bool holding = request.shares != nullptr;
    if (holding) {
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
        begin();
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
        for (size_t i = layout.first(band); i < layout.last(band); ++i) {
            const FileOutcome& outcome = header.files[i - layout.first(band)];
            // Those known not to be readable have been named already.
            const bool known = i >= request.files.size();
            const bool readable = ended && outcome.status == ArtShowing::kAtEnd;
            if (!readable && !known && StopSignalStatus() == 0) {
                const std::string why =
                    ended ? std::string(outcome.report, std::min<size_t>(outcome.reportLength, sizeof outcome.report))
                          : "its worker ended abnormally";
                say(request.programName + ": cannot read " + PrintableBytes(names[i]) + ": " + why);
            }
            progress.update(++done);
        }
        if (!ended) {
            // A worker that failed hard leaves its band to be made here,
            // with empty frames.
            ownSlot.resize(slotBytes);
            makeBand(request, names, layout, viewer, band, false, ownSlot.data());
            slot = ownSlot.data();
            std::memcpy(&header, slot, sizeof header);
        }
        if (band == nextBand) {
            // The next piece of the picture goes on from the slot itself.
            png->addFramed(slot + sizeof header, header.size, header.adler, header.length);
            ++nextBand;
        } else {
            Piece& arrived = waiting[band];
            arrived.bytes.assign(slot + sizeof header, slot + sizeof header + kChunkHead + header.size + kChunkTail);
            arrived.adler = header.adler;
            arrived.length = header.length;
        }
        for (auto next = waiting.find(nextBand); next != waiting.end(); next = waiting.find(nextBand)) {
            png->addFramed(next->second.bytes.data(), next->second.bytes.size() - kChunkHead - kChunkTail,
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
        BandSlots slots(workers, slotBytes);
        // Each worker's own, in its copy of this process: which of its two
        // slots its next band takes.
        size_t turn = 0;
        const bool ran = slots.ready() && sharedOrder.ready() && RunPulledJobs(
            static_cast<size_t>(layout.bands()), workers,
            [&](size_t index, int worker, const std::function<void(uint32_t)>& tell) {
                if (turn == 0) keepFreedMemory();  // at a worker's first band
                const size_t k = 2 * static_cast<size_t>(worker) + (turn++ & 1);
                makeBand(listed, names, layout, viewer, sharedOrder.band(index), true, slots.take(k));
                slots.told(k);
                tell(static_cast<uint32_t>(k));
            },
            [&](uint32_t k) {
                if (k >= slots.count()) return;
                const uint8_t* slot = slots.slot(k);
                BandHeader header{};
                std::memcpy(&header, slot, headerBytes(layout));
                if (header.band >= 0 && header.band < layout.bands()) finished(header.band, slot, true);
                slots.free(k);
            },
            [&](size_t index, int worker) {
                // All it told is heard: its slots are free for the next.
                if (worker >= 0)
                    for (size_t k = 0; k < 2; ++k) slots.free(2 * static_cast<size_t>(worker) + k);
                begin();
                finished(order[index], nullptr, false);
            },
            [&] { return !packToReadWhole; }, begin);
        if (packToReadWhole) return kSheetOfWholePack;
        if (const int status = StopSignalStatus()) {
            sayHeld();
            return status;
        }
        if (!ran) {
            sayHeld();
            std::cerr << request.programName << ": cannot start the workers: " << std::strerror(errno) << std::endl;
            return 1;
        }
    }
    sayHeld();
    if (!written) finishPicture();  // a sheet with no bands
    if (*written != 0) return cannotWrite(*written);
    return 0;
}

}  // namespace platform
