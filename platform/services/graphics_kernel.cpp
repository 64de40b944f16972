// The graphics kernel over the virtual VGA's 640x480 16-colour mode.
#include "platform/services/graphics_kernel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/devices/glyphs.h"
#include "platform/services/stroked_fonts.h"

namespace platform {

const BgiImage CGADriverProc{"CGA", false, 1};
const BgiImage EGAVGADriverProc{"EGA/VGA", false, 9};
const BgiImage HercDriverProc{"Herc", false, 7};
const BgiImage ATTDriverProc{"AT&T", false, 8};
const BgiImage PC3270DriverProc{"PC 3270", false, 10};
const BgiImage TriplexFontProc{"Triplex", true, 1};
const BgiImage SmallFontProc{"Small", true, 2};
const BgiImage SansSerifFontProc{"SansSerif", true, 3};
const BgiImage GothicFontProc{"Gothic", true, 4};

namespace {

GraphState& state() { return Services().graph; }

bool fontUsable(const BgiImage& image) {
    if (image.number == 1) return StrokedTextWidth(StrokedFont::Triplex, "A", 1.0) > 0;
    if (image.number == 2) return StrokedTextWidth(StrokedFont::Small, "A", 1.0) > 0;
    return true;  // the fonts that are registered but never drawn with
}

void scales(double& sx, double& sy) {
    const GraphState& g = state();
    if (g.userScaleX > 0) {
        sx = g.userScaleX;
        sy = g.userScaleY;
    } else {
        sx = sy = g.charSize / 4.0;
    }
}

void dot(int x, int y, int colour) { Pc().video.setDot(x, y, static_cast<uint8_t>(colour)); }

void line(int x1, int y1, int x2, int y2, int colour) {
    Pc().video.drawLine(x1, y1, x2, y2, static_cast<uint8_t>(colour));
}

void enterTextMode(VideoMode mode) { Pc().setBiosMode(mode); }

}  // namespace

int RegisterBGIdriver(const BgiImage& image) {
    if (image.isFont) return state().result = grInvalidDriver;
    return image.number;
}

int RegisterBGIfont(const BgiImage& image) {
    if (!image.isFont || !fontUsable(image)) return state().result = grInvalidFont;
    return image.number;
}

int GraphResult() {
    const int result = state().result;
    state().result = grOk;
    return result;
}

std::string GraphErrorMsg(int code) {
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "(BGI) graphics not installed";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return "Device driver file not found";
        case grInvalidDriver: return "Invalid device driver file";
        case grInvalidMode: return "Invalid graphics mode for selected driver";
        case grError: return "Graphics error";
        case grInvalidFont: return "Invalid font file";
        default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

void InitGraph(int16_t driver, int16_t mode, std::string_view) {
    GraphState& g = state();
    if (RunObserver* observer = Services().observer; observer && !observer->videoAnswersAsVga(Pc())) {
        g.result = grNotDetected;
        return;
    }
    if (driver != VGA) {
        g.result = grInvalidDriver;
        return;
    }
    if (mode != VGAHi) {
        g.result = grInvalidMode;
        return;
    }
    Machine& pc = Pc();
    if (!g.active) g.modeBefore = pc.video.mode() == VideoMode::Text80x50 ? VideoMode::Text80x50 : VideoMode::Text80x25;
    pc.setBiosMode(VideoMode::Planar640x480);
    const int result = g.result;
    const VideoMode before = g.modeBefore;
    g = GraphState{};
    g.result = result;
    g.modeBefore = before;
    g.active = true;
}

void CloseGraph() {
    GraphState& g = state();
    if (!g.active) return;
    g.active = false;
    enterTextMode(g.modeBefore);
}

void RestoreCrtMode() { CloseGraph(); }

void ClearDevice() {
    Pc().video.fillPlanar(0);
    state().cpX = state().cpY = 0;
}

void SetColor(int colour) { state().colour = colour & 15; }
void SetFillStyle(int, int colour) { state().fillColour = colour & 15; }

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int left = std::max<int>(std::min(x1, x2), 0), right = std::min<int>(std::max(x1, x2), 639);
    const int top = std::max<int>(std::min(y1, y2), 0), bottom = std::min<int>(std::max(y1, y2), 479);
    const uint8_t colour = static_cast<uint8_t>(state().fillColour);
    VideoCard& video = Pc().video;
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = video.planarRow(y);
        for (int x = left; x <= right; ++x) row[x] = colour;
    }
    video.touch();
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { line(x1, y1, x2, y2, state().colour); }

void SetTextStyle(int font, int, int charSize) {
    GraphState& g = state();
    g.font = font;
    g.charSize = std::max(charSize, 1);
    g.userScaleX = g.userScaleY = 0;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
    if (divX == 0 || divY == 0) return;
    state().userScaleX = static_cast<double>(multX) / divX;
    state().userScaleY = static_cast<double>(multY) / divY;
}

void MoveTo(int16_t x, int16_t y) {
    state().cpX = x;
    state().cpY = y;
}

int TextWidth(std::string_view text) {
    const GraphState& g = state();
    if (g.font == 0) return static_cast<int>(text.size()) * 8 * g.charSize;
    double sx = 1, sy = 1;
    scales(sx, sy);
    return StrokedTextWidth(g.font == 1 ? StrokedFont::Triplex : StrokedFont::Small, text, sx);
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
    const GraphState& g = state();
    const int colour = g.colour;
    if (g.font == 0) {
        const int size = g.charSize;
        int cx = x;
        for (unsigned char c : text) {
            const uint8_t* glyph = glyphs::Vga8x8(c);
            for (int gy = 0; gy < 8; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if ((glyph[gy] >> (7 - gx)) & 1)
                        for (int sy = 0; sy < size; ++sy)
                            for (int sx = 0; sx < size; ++sx) dot(cx + gx * size + sx, y + gy * size + sy, colour);
            cx += 8 * size;
        }
        return;
    }
    double sx = 1, sy = 1;
    scales(sx, sy);
    DrawStrokedText(g.font == 1 ? StrokedFont::Triplex : StrokedFont::Small, x, y, text, sx, sy,
                    [colour](int x1, int y1, int x2, int y2) { line(x1, y1, x2, y2, colour); });
}

void OutText(std::string_view text) {
    GraphState& g = state();
    OutTextXY(static_cast<int16_t>(g.cpX), static_cast<int16_t>(g.cpY), text);
    g.cpX += TextWidth(text);
}

}  // namespace platform
