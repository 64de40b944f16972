// The graphics kernel that the viewer draws its menu with: the VGA driver's
// 640x480 16-colour mode, the 8x8 bitmap font and the Triplex and Small
// stroked fonts, all held in the program and registered at start.
//
// In this mode attribute i shows DAC register AttributeMap[i]; InitGraph loads
// the standard 64 colours into registers 0..63.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/running_pc.h"

namespace platform {

// GraphResult codes.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;
constexpr int grInvalidFont = -13;

constexpr int16_t VGA = 9;
constexpr int16_t VGAHi = 2;

// Driver and font images held in the program. Registering one returns its
// number (0 or more), or a negative GraphResult when the image is unusable.
struct BgiImage {
    const char* name;
    bool isFont;
    int number;
};
extern const BgiImage CGADriverProc, EGAVGADriverProc, HercDriverProc, ATTDriverProc, PC3270DriverProc;
extern const BgiImage GothicFontProc, SansSerifFontProc, SmallFontProc, TriplexFontProc;
int RegisterBGIdriver(const BgiImage& image);
int RegisterBGIfont(const BgiImage& image);

int GraphResult();  // the last error code, which it then resets to grOk
std::string GraphErrorMsg(int code);

void InitGraph(int16_t driver, int16_t mode, std::string_view path);
void CloseGraph();
void RestoreCrtMode();
void ClearDevice();
inline int16_t GetMaxX() { return 639; }
inline int16_t GetMaxY() { return 479; }

void SetColor(int colour);
void SetFillStyle(int pattern, int colour);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The single-dot write runs for every dot of a viewing: inline.
inline void PutPixel(int16_t x, int16_t y, int colour) { Pc().video.setDot(x, y, static_cast<uint8_t>(colour)); }

// Fonts: 0 the 8x8 font, 1 Triplex, 2 Small. Direction 0 only.
void SetTextStyle(int font, int direction, int charSize);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void MoveTo(int16_t x, int16_t y);
void OutText(std::string_view text);
void OutTextXY(int16_t x, int16_t y, std::string_view text);
int TextWidth(std::string_view text);

}  // namespace platform
