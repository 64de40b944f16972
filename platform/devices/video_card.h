// The VGA's memory and modes as the programs see them.
//
//   text 80x25   9x16 cells shown as 720x400; 80x50 uses 9x8 cells
//                a cell is character + attribute (fg 0..15, bg 0..7)
//   640x480x16   one attribute 0..15 per dot; attribute i shows DAC register
//                palette[i] (the attribute controller's palette registers)
//   320x200x256  byte 320*y + x of the 64 KB window at A000:0000 is the DAC
//                register of the dot
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/devices/dac.h"
#include "platform/devices/host.h"
#include "platform/devices/never_waits.h"
#include "platform/devices/zeroed_allocator.h"

namespace platform {

enum class VideoMode { Text80x25, Text80x50, Planar640x480, Linear320x200 };

// A mode set or a scroll may allocate, and nothing here polls.
NEVER_WAITS("platform::VideoCard::*")
class VideoCard {
public:
    static constexpr int kTextColumns = 80;
    static constexpr int kMaxTextRows = 50;
    // The most rows a tall text screen has (setTallText).
    static constexpr int kMaxTallRows = 10000;
    static constexpr int kPlanarWidth = 640, kPlanarHeight = 480;
    static constexpr int kLinearWidth = 320, kLinearHeight = 200;
    static constexpr int kWindowBytes = 65536;
    static constexpr int kLinearSlack = 16;
    static_assert(kWindowBytes >= kLinearWidth * kLinearHeight + kLinearSlack);

    VideoCard();

    // Entering a mode clears its memory. The caller loads the colours.
    // Each memory keeps a mark of where it was written since it was last
    // cleared, and a clear (a mode set, fillText, fillPlanar) fills only
    // that: art clears its screen every few kilobytes, and most of it never
    // reaches most of the screen.
    void setMode(VideoMode mode);
    VideoMode mode() const { return mode_; }
    // The card as it is made, its memories kept: what was written since the
    // last clear is cleared, as a mode set clears it.
    void reset();
    int textRows() const { return textRows_; }

    // A text screen as tall as a whole file, for a picture of it rather than
    // a display: from now on the text modes have `rows` rows (at most
    // kMaxTallRows; 0 goes back to 25 or 50) of their own cells. A tall
    // screen never scrolls: the scroll that would push its top row out ends
    // the program with kTallScreenFullStatus instead, the screen left as it
    // was. compose() still shows only the first 25 or 50 rows.
    void setTallText(int rows);
    bool tallText() const { return tallRows_ > 0; }
    static constexpr int kTallScreenFullStatus = 125;
    // The dots of text row `row` in cells `cellHeight` (16 or 8) dots high:
    // cellHeight lines of 720 attributes (0..15), line after line, as
    // compose() shows them.
    void textRowDots(int row, int cellHeight, uint8_t* dots) const;

    // Attribute controller palette: attribute -> DAC register.
    std::array<uint8_t, 16> palette{};
    // The palette registers as the BIOS loads them for the 16-colour modes:
    // brown (6) from register 20, the bright colours from 56..63.
    static constexpr std::array<uint8_t, 16> kBiosPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

    // Text cells, row-major, 80 per row; low byte character, high byte attribute.
    uint16_t textCell(int column, int row) const { return text_[rowStart_[firstRow_ + row] + column]; }
    // The 80 cells of a screen row, for a writer that stores a run of them;
    // it calls touch() with their count. kTextSlack cells after any cell of
    // a row may be read and written back unchanged (they belong to another
    // row, or to none): a writer may store a short run as a block.
    uint16_t* textRow(int row) {
        if (tallRows_ > 0) textWritten_[static_cast<size_t>(row)] = Mark::Written;
        return &text_[rowStart_[firstRow_ + row]];
    }
    static constexpr int kTextSlack = 16;
    void setTextCell(int column, int row, uint8_t character, uint8_t attribute) {
        if (static_cast<unsigned>(column) >= kTextColumns || static_cast<unsigned>(row) >= unsigned(textRows_)) return;
        text_[rowStart_[firstRow_ + row] + column] = static_cast<uint16_t>(character | (attribute << 8));
        if (tallRows_ > 0) textWritten_[static_cast<size_t>(row)] = Mark::Written;
        ++serial_;
    }
    void scrollTextUp(uint8_t fillAttribute);
    void fillText(uint8_t character, uint8_t attribute);

    // 640x480: attribute of a dot; writes outside the screen are dropped.
    uint8_t dot(int x, int y) const { return planar_[y * kPlanarWidth + x]; }
    void setDot(int x, int y, uint8_t attribute) {
        if (x < 0 || y < 0 || x >= kPlanarWidth || y >= kPlanarHeight) return;
        planar_[y * kPlanarWidth + x] = attribute & 15;
        markPlanar(x, y);
        ++serial_;
    }
    void fillPlanar(uint8_t attribute);
    // A one-dot line, both ends included, for any end points; the dots off
    // the screen are dropped.
    void drawLine(int x1, int y1, int x2, int y2, uint8_t attribute);
    // The row's dots, for a writer of many of them (all marked written).
    uint8_t* planarRow(int y) {
        for (int x = 0; x < kPlanarWidth; x += kPlanarPatchWidth) markPlanar(x, y);
        return &planar_[y * kPlanarWidth];
    }

    // 320x200: the 64 KB window. Whoever writes through window() calls
    // touch(). A scrolling band is written back first (and, for a writer,
    // ended), so the window always holds the whole picture.
    uint8_t* window() {
        endBand();
        markLinearAll();
        return linear_.data();
    }
    const uint8_t* window() const {
        writeBackBand();
        return linear_.data();
    }
    // A byte of the window, through a scrolling band; setWindowByte touches.
    uint8_t windowByte(uint16_t offset) const {
        if (offset < kLinearWidth * kLinearHeight) return *linearDot(offset % kLinearWidth, offset / kLinearWidth);
        return linear_[offset];
    }
    void setWindowByte(uint16_t offset, uint8_t value) {
        if (offset < kLinearWidth * kLinearHeight) {
            *linearDot(offset % kLinearWidth, offset / kLinearWidth) = value;
        } else {
            linear_[offset] = value;
            linearTailWritten_ = true;
        }
        ++serial_;
    }
    // Dot (x, y) of the 320x200 picture, x 0..319 and y 0..199 (unchecked),
    // in the band while one scrolls: for a writer of many dots, who calls
    // touch() once for them. Valid until the next scroll or window() call.
    uint8_t* linearDot(int x, int y) const {
        if (static_cast<unsigned>(x - bandLeft_) < bandWidth_)
            return &band_[static_cast<size_t>(bandTop_ + y) * bandWidth_ + (x - bandLeft_)];
        markLinear(x, y);
        return &linear_[static_cast<size_t>(y) * kLinearWidth + x];
    }
    // linearDot(x, y) for `count` dots in a row, when they lie all in the
    // band or all outside it; null when they straddle its edge. kLinearSlack
    // bytes from any dot may be read and written back unchanged (they belong
    // to other rows, or to none): a writer may store a short run as a block.
    uint8_t* linearRun(int x, int y, int count) const {
        const int last = x + count - 1, bandRight = bandLeft_ + static_cast<int>(bandWidth_) - 1;
        const bool inside = x >= bandLeft_ && last <= bandRight, outside = last < bandLeft_ || x > bandRight;
        if (!(bandWidth_ == 0 || inside || outside)) return nullptr;
        if (!inside) markLinearRun(x, last, y);
        return linearDot(x, y);
    }
    // linearRun(x, y, count) and the same dots of row y + 1 (y below 199),
    // `below` bytes after them, found in one go: a writer of both rows of a
    // run (the overview's cells are two dots high) asks once.
    uint8_t* linearRunRows(int x, int y, int count, size_t& below) const {
        // Most such runs lie wholly in a band: two unsigned tests.
        if (static_cast<unsigned>(x - bandLeft_) < bandWidth_ && static_cast<unsigned>(x + count - 1 - bandLeft_) < bandWidth_) {
            below = bandWidth_;
            return &band_[static_cast<size_t>(bandTop_ + y) * bandWidth_ + static_cast<unsigned>(x - bandLeft_)];
        }
        uint8_t* const upper = linearRun(x, y, count);
        if (upper) below = static_cast<size_t>(linearDot(x, y + 1) - upper);
        if (upper && !(static_cast<unsigned>(x - bandLeft_) < bandWidth_)) markLinearRun(x, x + count - 1, y + 1);
        return upper;
    }
    // Rows `rows`..199 of the columns left..left+width-1 move up by `rows`,
    // and the rows left at the bottom become 0, in constant time: while
    // those columns scroll they live in a taller buffer (the band), whose
    // top moves down by `rows` and which is copied back to its start only
    // when it is used up.
    void scrollColumnsUp(int left, int width, int rows);

    void touch(uint64_t count = 1) { serial_ += count; }
    uint64_t serial() const { return serial_; }

    // Compose the picture through the palette and the DAC: 720x400 for the
    // text modes, 640x480 or 320x200 for the graphics modes.
    void compose(const Dac& dac, Frame& out) const;
    // The same picture as 8-bit red, green, blue and an opaque alpha per
    // dot, as a browser's canvas takes it.
    void composeRgba(const Dac& dac, std::vector<uint8_t>& rgba, int& width, int& height) const;
    // The picture's width and height in dots, as composed.
    std::pair<int, int> pictureSize() const;
    // The same picture a byte a dot, `stride` bytes a row: each byte the
    // index of its colour in `colours` (RGB, 256 of them). Returns its size.
    std::pair<int, int> composeIndices(const Dac& dac, uint8_t* dots, size_t stride, uint8_t (*colours)[3]) const;

private:
    template <typename Dot>
    void composeDots(const Dac& dac, std::vector<uint8_t>& out, int& width, int& height) const;
    VideoMode mode_ = VideoMode::Text80x25;
    int textRows_ = 25;  // 50 in the 80x50 mode; read for every character written
    // Where each screen row starts in text_, screen row r at entry
    // firstRow_ + r: a scroll turns this table instead of copying the
    // screen, by moving the top row's entry after the bottom one's. The
    // table is moved back to its front only once per kRowSlide scrolls.
    void resetTextRows();
    static constexpr size_t kRowSlide = 1024;
    // The written marks. Text, on a tall screen only (the others' 4,000
    // cells cost less to fill than a mark a write): a flag per screen row
    // since the last fill, whose cells all hold textClean_ where the flag is
    // 0, unless the rows were turned by a scroll (then every row counts as
    // written). Dots: a
    // flag per patch of kPlanarPatchRows x kPlanarPatchWidth (one store per
    // dot, no load), whose dots all hold planarClean_ where it is 0. The
    // 320x200 window: the same patches, 0 where unwritten, and a flag for
    // the bytes after the picture.
    // A mark is a type of its own: a store of a byte would be taken to
    // change any memory (the cells, the cursor), which the writers would
    // then load again.
    enum class Mark : uint16_t { Clean, Written };
    static constexpr int kPlanarPatchRows = 8, kPlanarPatchWidth = 64;
    static constexpr int kPlanarPatchColumns = kPlanarWidth / kPlanarPatchWidth;
    static constexpr int kLinearPatchRows = 8, kLinearPatchWidth = 64;
    static constexpr int kLinearPatchColumns = kLinearWidth / kLinearPatchWidth;
    void markPlanar(int x, int y) {
        planarWritten_[static_cast<unsigned>(y) / kPlanarPatchRows * kPlanarPatchColumns + static_cast<unsigned>(x) / kPlanarPatchWidth] = Mark::Written;
    }
    void markLinear(int x, int y) const {
        linearWritten_[static_cast<unsigned>(y) / kLinearPatchRows * kLinearPatchColumns + static_cast<unsigned>(x) / kLinearPatchWidth] = Mark::Written;
    }
    void markLinearRun(int x, int last, int y) const {
        for (int patch = x / kLinearPatchWidth; patch <= last / kLinearPatchWidth; ++patch)
            linearWritten_[static_cast<size_t>(y / kLinearPatchRows) * kLinearPatchColumns + static_cast<size_t>(patch)] = Mark::Written;
    }
    void markLinearAll() const;
    void clearText(uint16_t cell);
    void clearPlanar(uint8_t attribute);
    void clearLinear();
    // In the card itself: a writer stores a mark with no pointer to load.
    std::array<Mark, kMaxTallRows> textWritten_{};
    uint16_t textClean_ = 0x0720;
    bool textTurned_ = false;
    std::array<Mark, (kPlanarHeight / kPlanarPatchRows) * kPlanarPatchColumns> planarWritten_{};
    uint8_t planarClean_ = 0;
    mutable std::array<Mark, (kLinearHeight + kLinearPatchRows - 1) / kLinearPatchRows * kLinearPatchColumns> linearWritten_{};
    mutable bool linearTailWritten_ = false;
    std::vector<uint16_t> text_;
    std::vector<uint32_t> rowStart_;
    size_t firstRow_ = 0;
    int tallRows_ = 0;
    // Zeroed by the system, not written, until used: a PC is made for every
    // run and most runs never enter some of the modes.
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> planar_;
    // Mutable: a reader of the picture may write the band back into it.
    mutable std::vector<uint8_t, ZeroedAllocator<uint8_t>> linear_;
    // The scrolling band: bandWidth_ columns from bandLeft_, screen row y at
    // band_ row bandTop_ + y; no band while bandWidth_ is 0.
    static constexpr int kBandRows = 2048;
    void startBand(int left, int width);
    void writeBackBand() const;
    void endBand() {
        writeBackBand();
        bandWidth_ = 0;
    }
    mutable std::vector<uint8_t> band_;
    int bandLeft_ = 0, bandTop_ = 0;
    unsigned bandWidth_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace platform
