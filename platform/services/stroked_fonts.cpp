#include "platform/services/stroked_fonts.h"

#include <cmath>

#include "platform/stroke_data.h"  // generated into the build tree with the glyph data

namespace platform {
namespace {

// How a font's units become dots at scale 1.0, and the cell that a line of
// text occupies. Font units have y downwards, the capitals reaching from
// y -12 to the baseline at y 9; the tallest glyphs (brackets) span -16..16.
// A cell may be shorter than that extent: brackets reach past it.
struct FontMetrics {
    const stroke_data::StrokeFontData& data;
    double dotsPerUnitX;
    double dotsPerUnitY;
    int cellTop;     // font y at the top edge of the cell, where text is placed
    int cellBottom;  // font y at the bottom edge of the cell
};

// Triplex: one dot per unit, capitals 21 dots high. The cell starts 9 units
// above the capitals, so the viewer's title, drawn five times taller with its
// top at y 10, shows its capitals from y 55 down to the baseline at y 160:
// inside the title panel (y 50..170) and clear of the Small line at y 160.
constexpr int kTriplexCellTop = -21;
constexpr int kTriplexCellBottom = 16;
constexpr double kTriplexDotsPerUnitX = 1.0;
constexpr double kTriplexDotsPerUnitY = 1.0;

// Small: capitals 6 dots high (21 units at 2/7 dot), a cell of 9 dots, so
// lines 9 dots apart do not touch. Capitals start one dot below the top.
// Horizontally a unit is 0.27 dot, five per cent condensed, so that the
// viewer's 23-character by-line at x 450 ends inside its panel (x 590). The
// top at y -15 (rather than the brackets' -16) puts strokes six units apart,
// such as the bars of "=" and the dot of "i", on rows with a blank row
// between them.
constexpr int kSmallCellTop = -15;
constexpr int kSmallCellBottom = 16;
constexpr double kSmallDotsPerUnitX = 0.27;
constexpr double kSmallDotsPerUnitY = 2.0 / 7.0;

FontMetrics metricsOf(StrokedFont font) {
    if (font == StrokedFont::Triplex) {
        return {stroke_data::kTriplexFont, kTriplexDotsPerUnitX, kTriplexDotsPerUnitY, kTriplexCellTop,
                kTriplexCellBottom};
    }
    return {stroke_data::kSmallFont, kSmallDotsPerUnitX, kSmallDotsPerUnitY, kSmallCellTop, kSmallCellBottom};
}

// Characters outside the font's range have no glyph and take no room.
const stroke_data::StrokeGlyph* glyphOf(const FontMetrics& metrics, char c) {
    const int code = static_cast<unsigned char>(c);
    if (code < stroke_data::kFirstCode || code > stroke_data::kLastCode) return nullptr;
    return &metrics.data.glyphs[code - stroke_data::kFirstCode];
}

int toDots(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

int StrokedTextWidth(StrokedFont font, std::string_view text, double scaleX) {
    const FontMetrics metrics = metricsOf(font);
    int units = 0;
    for (char c : text) {
        if (const auto* glyph = glyphOf(metrics, c)) units += glyph->right - glyph->left;
    }
    return toDots(units * metrics.dotsPerUnitX * scaleX);
}

int StrokedTextHeight(StrokedFont font, double scaleY) {
    const FontMetrics metrics = metricsOf(font);
    return toDots((metrics.cellBottom - metrics.cellTop) * metrics.dotsPerUnitY * scaleY);
}

void DrawStrokedText(StrokedFont font, int x, int y, std::string_view text, double scaleX, double scaleY,
                     const LineSink& line) {
    const FontMetrics metrics = metricsOf(font);
    const double dotsX = metrics.dotsPerUnitX * scaleX;
    const double dotsY = metrics.dotsPerUnitY * scaleY;
    // The pen advances in font units so that rounding does not add up along the text.
    int penUnits = 0;
    for (char c : text) {
        const auto* glyph = glyphOf(metrics, c);
        if (glyph == nullptr) continue;
        const int originUnits = penUnits - glyph->left;  // glyph points are relative to its centre
        bool penDown = false;
        int lastX = 0;
        int lastY = 0;
        for (int i = 0; i < glyph->count; ++i) {
            const stroke_data::StrokePoint& point = metrics.data.points[glyph->first + i];
            if (point.x == stroke_data::kPenUp) {
                penDown = false;
                continue;
            }
            const int dotX = x + toDots((originUnits + point.x) * dotsX);
            const int dotY = y + toDots((point.y - metrics.cellTop) * dotsY);
            if (penDown) line(lastX, lastY, dotX, dotY);
            penDown = true;
            lastX = dotX;
            lastY = dotY;
        }
        penUnits += glyph->right - glyph->left;
    }
}

}  // namespace platform
