#include "platform/devices/video_card.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdlib>

#include "platform/devices/glyphs.h"
#include "platform/devices/machine.h"

namespace platform {

namespace {

// The DAC's 6 bits widened to 8: (c << 2) | (c >> 4).
inline uint8_t widen(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

struct Rgb8 {
    uint8_t r, g, b;
};

inline Rgb8 widened(const Rgb& c) { return Rgb8{widen(c.r), widen(c.g), widen(c.b)}; }

}  // namespace

VideoCard::VideoCard()
    : text_(kTextColumns * kMaxTextRows + kTextSlack, 0x0720), planar_(kPlanarWidth * kPlanarHeight), linear_(kWindowBytes) {
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<uint8_t>(i);
        resetTextRows();
}

void VideoCard::setMode(VideoMode mode) {
    mode_ = mode;
    textRows_ = tallRows_ > 0 ? tallRows_ : mode == VideoMode::Text80x50 ? 50 : 25;
    clearText(0x0720);
    clearPlanar(0);
    bandWidth_ = 0;  // cleared with the window
    clearLinear();
    ++serial_;
}

void VideoCard::reset() {
    if (tallRows_ > 0) setTallText(0);
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<uint8_t>(i);
    setMode(VideoMode::Text80x25);
    bandLeft_ = bandTop_ = 0;
    serial_ = 0;
}

void VideoCard::resetTextRows() {
    const size_t rows = text_.size() / kTextColumns;
    rowStart_.assign(rows + kRowSlide, 0);
    for (size_t row = 0; row < rows; ++row) rowStart_[row] = static_cast<uint32_t>(row * kTextColumns);
    firstRow_ = 0;
    textTurned_ = false;
}

void VideoCard::clearText(uint16_t cell) {
    if (tallRows_ == 0 || textTurned_ || cell != textClean_) {
        std::fill(text_.begin(), text_.end(), cell);
        resetTextRows();
    } else {
        // Unturned: screen row r is stored at r * 80.
        const size_t rows = text_.size() / kTextColumns;
        for (size_t row = 0; row < rows; ++row) {
            if (textWritten_[row] == Mark::Clean) continue;
            std::fill_n(text_.begin() + static_cast<std::ptrdiff_t>(row * kTextColumns), kTextColumns, cell);
        }
    }
    std::fill_n(textWritten_.begin(), text_.size() / kTextColumns, Mark::Clean);
    textClean_ = cell;
}

void VideoCard::clearPlanar(uint8_t attribute) {
    if (attribute != planarClean_) {
        std::fill(planar_.begin(), planar_.end(), attribute);
    } else {
        for (size_t patch = 0; patch < planarWritten_.size(); ++patch) {
            if (planarWritten_[patch] == Mark::Clean) continue;
            const size_t top = patch / kPlanarPatchColumns * kPlanarPatchRows, left = patch % kPlanarPatchColumns * kPlanarPatchWidth;
            for (size_t y = top; y < top + kPlanarPatchRows; ++y)
                std::memset(&planar_[y * kPlanarWidth + left], attribute, kPlanarPatchWidth);
        }
    }
    planarWritten_.fill(Mark::Clean);
    planarClean_ = attribute;
}

void VideoCard::markLinearAll() const {
    linearWritten_.fill(Mark::Written);
    linearTailWritten_ = true;
}

void VideoCard::clearLinear() {
    for (size_t patch = 0; patch < linearWritten_.size(); ++patch) {
        if (linearWritten_[patch] == Mark::Clean) continue;
        const size_t top = patch / kLinearPatchColumns * kLinearPatchRows, left = patch % kLinearPatchColumns * kLinearPatchWidth;
        for (size_t y = top; y < std::min<size_t>(top + kLinearPatchRows, kLinearHeight); ++y)
            std::memset(&linear_[y * kLinearWidth + left], 0, kLinearPatchWidth);
    }
    if (linearTailWritten_)
        std::fill(linear_.begin() + kLinearWidth * kLinearHeight, linear_.end(), uint8_t{0});
    linearWritten_.fill(Mark::Clean);
    linearTailWritten_ = false;
}

void VideoCard::setTallText(int rows) {
    tallRows_ = std::clamp(rows, 0, kMaxTallRows);
    textRows_ = tallRows_ > 0 ? tallRows_ : mode_ == VideoMode::Text80x50 ? 50 : 25;
    text_.assign(static_cast<size_t>(kTextColumns) * std::max(tallRows_, kMaxTextRows) + kTextSlack, uint16_t{0x0720});
        textClean_ = 0x0720;
    resetTextRows();
    ++serial_;
}

void VideoCard::scrollTextUp(uint8_t fillAttribute) {
    if (tallRows_ > 0) throw ProgramExit{kTallScreenFullStatus};
    const int rows = textRows();
    if (firstRow_ + rows == rowStart_.size()) {
        std::copy_n(rowStart_.begin() + static_cast<std::ptrdiff_t>(firstRow_), rows, rowStart_.begin());
        firstRow_ = 0;
    }
    rowStart_[firstRow_ + rows] = rowStart_[firstRow_];
    ++firstRow_;
    textTurned_ = true;
    const auto bottom = text_.begin() + rowStart_[firstRow_ + rows - 1];
    std::fill(bottom, bottom + kTextColumns, static_cast<uint16_t>(' ' | (fillAttribute << 8)));
    ++serial_;
}

void VideoCard::fillText(uint8_t character, uint8_t attribute) {
    clearText(static_cast<uint16_t>(character | (attribute << 8)));
    ++serial_;
}

void VideoCard::startBand(int left, int width) {
    endBand();
    band_.resize(static_cast<size_t>(kBandRows) * width + kLinearSlack);
    for (int y = 0; y < kLinearHeight; ++y)
        std::copy_n(&linear_[static_cast<size_t>(y) * kLinearWidth + left], width, &band_[static_cast<size_t>(y) * width]);
    bandLeft_ = left;
    bandWidth_ = static_cast<unsigned>(width);
    bandTop_ = 0;
}

void VideoCard::writeBackBand() const {
    if (bandWidth_ != 0) {
        for (int y = 0; y < kLinearHeight; y += kLinearPatchRows) markLinearRun(bandLeft_, bandLeft_ + static_cast<int>(bandWidth_) - 1, y);
    }
    for (int y = 0; y < kLinearHeight && bandWidth_ != 0; ++y)
        std::copy_n(linearDot(bandLeft_, y), bandWidth_, &linear_[static_cast<size_t>(y) * kLinearWidth + bandLeft_]);
}

void VideoCard::scrollColumnsUp(int left, int width, int rows) {
    if (left < 0 || width <= 0 || left + width > kLinearWidth || rows <= 0) return;
    rows = std::min(rows, kLinearHeight);
    if (static_cast<unsigned>(width) != bandWidth_ || left != bandLeft_) startBand(left, width);
    const size_t w = bandWidth_;
    if (bandTop_ + rows + kLinearHeight > kBandRows) {
        // Used up: the rows that stay go back to the band's start.
        std::copy_n(&band_[(bandTop_ + rows) * w], (kLinearHeight - rows) * w, band_.begin());
        bandTop_ = 0;
    } else {
        bandTop_ += rows;
    }
    std::fill_n(&band_[(bandTop_ + kLinearHeight - rows) * w], rows * w, uint8_t{0});
    ++serial_;
}

void VideoCard::fillPlanar(uint8_t attribute) {
    clearPlanar(static_cast<uint8_t>(attribute & 15));
    ++serial_;
}

void VideoCard::drawLine(int x1, int y1, int x2, int y2, uint8_t attribute) {
    // The menus' lines are level or upright: those are spans of dots.
    if (y1 == y2 || x1 == x2) {
        const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kPlanarWidth - 1);
        const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kPlanarHeight - 1);
        if (left > right || top > bottom) return;
        attribute &= 15;
        for (int y = top; y <= bottom; ++y) {
            std::memset(&planar_[static_cast<size_t>(y) * kPlanarWidth + left], attribute, static_cast<size_t>(right - left + 1));
            if (y == top || y % kPlanarPatchRows == 0)
                for (int x = left; x <= right + kPlanarPatchWidth - 1; x += kPlanarPatchWidth) markPlanar(std::min(x, right), y);
        }
        ++serial_;
        return;
    }
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    const auto onScreen = [](int x, int y) { return x >= 0 && y >= 0 && x < kPlanarWidth && y < kPlanarHeight; };
    if (onScreen(x1, y1) && onScreen(x2, y2)) {
        // Wholly on the screen (the stroked letters): no dot to drop.
        attribute &= 15;
        for (;;) {
            planar_[static_cast<size_t>(y1) * kPlanarWidth + static_cast<size_t>(x1)] = attribute;
            markPlanar(x1, y1);
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y1 += sy;
            }
        }
        ++serial_;
        return;
    }
    for (;;) {
        setDot(x1, y1, attribute);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Byte i of kDotMasks[bits] is 0xFF when dot i of a glyph line (bit 7 - i)
// is set: a line of eight dots is then one 64-bit blend of two colours.
constexpr auto kDotMasks = [] {
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int i = 0; i < 8; ++i)
            if ((bits >> (7 - i)) & 1) masks[bits] |= uint64_t{0xFF} << (8 * i);
    return masks;
}();

void VideoCard::textRowDots(int row, int cellHeight, uint8_t* dots) const {
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    static_assert(std::endian::native == std::endian::little);
    for (int column = 0; column < kTextColumns; ++column) {
        const uint16_t cell = textCell(column, row);
        const uint8_t character = cell & 0xFF;
        const uint8_t attribute = cell >> 8;
        const uint8_t fg = attribute & 15, bg = (attribute >> 4) & 7;
        const uint64_t ink = fg * kEveryByte, paper = bg * kEveryByte;
        const uint8_t* glyph = cellHeight == 16 ? glyphs::Vga8x16(character) : glyphs::Vga8x8(character);
        // The ninth column repeats the eighth for the line-drawing codes.
        const bool extend = character >= 0xC0 && character <= 0xDF;
        for (int gy = 0; gy < cellHeight; ++gy) {
            const uint8_t bits = glyph[gy];
            const uint64_t mask = kDotMasks[bits];
            const uint64_t line = (ink & mask) | (paper & ~mask);
            uint8_t* p = dots + gy * 720 + column * 9;
            std::memcpy(p, &line, 8);
            p[8] = extend && (bits & 1) ? fg : bg;
        }
    }
}

namespace {

// A dot of a composed picture: three bytes, or four with an opaque alpha,
// stored as one word (a browser's canvas takes four).
struct RgbDot {
    static constexpr size_t kBytes = 3;
    Rgb8 c{};
    RgbDot() = default;
    explicit RgbDot(Rgb8 colour) : c(colour) {}
    void store(uint8_t* p) const {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
};

struct RgbaDot {
    static constexpr size_t kBytes = 4;
    uint32_t word = 0;
    RgbaDot() = default;
    explicit RgbaDot(Rgb8 c) : word(c.r | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{0xFF} << 24) {
        static_assert(std::endian::native == std::endian::little);
    }
    void store(uint8_t* p) const { std::memcpy(p, &word, 4); }
};

}  // namespace

template <typename Dot>
void VideoCard::composeDots(const Dac& dac, std::vector<uint8_t>& out, int& width, int& height) const {
    const auto size = [&](int w, int h) {
        width = w;
        height = h;
        out.resize(static_cast<size_t>(w) * h * Dot::kBytes);
        return out.data();
    };
    switch (mode_) {
        case VideoMode::Text80x25:
        case VideoMode::Text80x50: {
            const int rows = std::min(textRows(), mode_ == VideoMode::Text80x50 ? 50 : 25);
            const int cellHeight = 400 / rows;
            uint8_t* p = size(720, 400);
            Dot colours[16];
            for (int i = 0; i < 16; ++i) colours[i] = Dot(widened(dac.reg(palette[i])));
            uint8_t dots[720 * 16];
            for (int row = 0; row < rows; ++row) {
                textRowDots(row, cellHeight, dots);
                for (int i = 0; i < 720 * cellHeight; ++i, p += Dot::kBytes) colours[dots[i]].store(p);
            }
            break;
        }
        case VideoMode::Planar640x480: {
            uint8_t* p = size(kPlanarWidth, kPlanarHeight);
            Dot colours[16];
            for (int i = 0; i < 16; ++i) colours[i] = Dot(widened(dac.reg(palette[i])));
            for (uint8_t a : planar_) {
                colours[a & 15].store(p);
                p += Dot::kBytes;
            }
            break;
        }
        case VideoMode::Linear320x200: {
            writeBackBand();
            uint8_t* p = size(kLinearWidth, kLinearHeight);
            Dot colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = Dot(widened(dac.reg(i)));
            for (int i = 0; i < kLinearWidth * kLinearHeight; ++i, p += Dot::kBytes) colours[linear_[i]].store(p);
            break;
        }
    }
}

void VideoCard::compose(const Dac& dac, Frame& out) const { composeDots<RgbDot>(dac, out.rgb, out.width, out.height); }

void VideoCard::composeRgba(const Dac& dac, std::vector<uint8_t>& rgba, int& width, int& height) const {
    composeDots<RgbaDot>(dac, rgba, width, height);
}

std::pair<int, int> VideoCard::pictureSize() const {
    switch (mode_) {
        case VideoMode::Planar640x480: return {kPlanarWidth, kPlanarHeight};
        case VideoMode::Linear320x200: return {kLinearWidth, kLinearHeight};
        default: return {720, 400};
    }
}

std::pair<int, int> VideoCard::composeIndices(const Dac& dac, uint8_t* dots, size_t stride, uint8_t (*colours)[3]) const {
    auto put = [&](int i, const Rgb& c) {
        const Rgb8 w = widened(c);
        colours[i][0] = w.r;
        colours[i][1] = w.g;
        colours[i][2] = w.b;
    };
    switch (mode_) {
        case VideoMode::Text80x25:
        case VideoMode::Text80x50: {
            const int rows = std::min(textRows(), mode_ == VideoMode::Text80x50 ? 50 : 25);
            const int cellHeight = 400 / rows;
            for (int i = 0; i < 16; ++i) put(i, dac.reg(palette[i]));
            uint8_t row[720 * 16];
            for (int r = 0; r < rows; ++r) {
                textRowDots(r, cellHeight, row);
                for (int y = 0; y < cellHeight; ++y)
                    std::memcpy(dots + stride * static_cast<size_t>(r * cellHeight + y), &row[720 * y], 720);
            }
            return {720, 400};
        }
        case VideoMode::Planar640x480:
            for (int i = 0; i < 16; ++i) put(i, dac.reg(palette[i]));
            for (int y = 0; y < kPlanarHeight; ++y) {
                const uint8_t* from = &planar_[static_cast<size_t>(y) * kPlanarWidth];
                uint8_t* to = dots + stride * static_cast<size_t>(y);
                for (int x = 0; x < kPlanarWidth; ++x) to[x] = from[x] & 15;
            }
            return {kPlanarWidth, kPlanarHeight};
        case VideoMode::Linear320x200:
            writeBackBand();
            for (int i = 0; i < 256; ++i) put(i, dac.reg(i));
            for (int y = 0; y < kLinearHeight; ++y)
                std::memcpy(dots + stride * static_cast<size_t>(y), &linear_[static_cast<size_t>(y) * kLinearWidth],
                            kLinearWidth);
            return {kLinearWidth, kLinearHeight};
    }
    return {0, 0};
}

}  // namespace platform
