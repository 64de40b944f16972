// Text-screen and keyboard services of the viewer, and the BIOS video mode
// set with the 320x200 window.
//
// Text screen: the window is the whole screen; cursor positions are 1-based.
// Writing into column 80 moves the cursor to the next line, and on the bottom
// line the screen scrolls up one line, the new line blank in the current
// colours.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/services/halt.h"
#include "platform/services/running_pc.h"

namespace platform {

constexpr int CO80 = 3;
constexpr int Font8x8 = 256;

void TextMode(int mode);   // 3: 80x25; 3 + Font8x8: 80x50 (the VGA's 8x8 lines)
void ClrScr();
// These run for every character of a viewing, so they live here, inline.
inline void TextColor(int colour) {  // 0..15
    Services().crt.textColor = colour & 15;
}
inline void TextBackground(int colour) {  // 0..7
    Services().crt.textBackground = colour & 7;
}
inline int ScreenRows() { return Pc().video.textRows(); }  // 25 or 50
inline void GotoXY(int column, int row) {  // ignored outside the window
    if (static_cast<unsigned>(column - 1) >= 80u || static_cast<unsigned>(row - 1) >= unsigned(Pc().video.textRows())) return;
    CrtState& c = Services().crt;
    c.cursorX = column;
    c.cursorY = row;
}
inline int WhereX() { return Services().crt.cursorX; }
inline int WhereY() { return Services().crt.cursorY; }
// Control codes 7, 8, 10, 13 act as on the console.
void WriteCharSlow(uint8_t character);
inline void WriteChar(uint8_t character) {
    Machine& pc = Pc();
    CrtState& c = Services().crt;
    // Most characters are printed and leave the cursor on its line.
    if (character > 13 && c.cursorX < 80) {
        pc.video.setTextCell(c.cursorX - 1, c.cursorY - 1, character, c.textAttr());
        ++c.cursorX;
        return;
    }
    WriteCharSlow(character);
}
void WriteLineEnd();
void WriteText(std::string_view text);
// Writes the characters of `text` up to the first control code (below 32)
// or up to column 80, whichever comes first, and says how many it wrote: a
// run of printed characters that leaves the cursor on its line. When
// `readable` (at least text.size()) bytes may be read from text.data(), a
// run of up to 16 is found and stored as a block, with no loop whose exit
// depends on its length. The text comes as pointer and length: a view
// handed to a call goes through memory in WebAssembly.
size_t WritePrintedRun(const char* text, size_t length, size_t readable);
inline size_t WritePrintedRun(std::string_view text, size_t readable = 0) {
    return WritePrintedRun(text.data(), text.size(), readable);
}

inline bool KeyPressed() {
    Machine& pc = Pc();
    pc.inputPoll();
    return !pc.keyboard.empty();
}
// A batch of key polls for a loop that polls after every character it
// reads: it asks how many characters it may read before it must really poll.
using KeyPollBatch = QuietPolls;
inline KeyPollBatch QuietKeyPolls() { return KeyPollBatch(Pc().clock); }
uint8_t ReadKey();
void ReadLine();  // waits for Enter
void Delay(uint32_t milliseconds);

// A line on the text console; it goes to standard error as well, since the
// window closes with the program.
void ConsoleLine(std::string_view text);
// The status a closed window ends the program with: 0, or that of a failure
// report waiting for its key, so that the failure is not lost.
inline void SetCloseStatus(int status) { Pc().closeStatus = status; }

// BIOS video service 0.
void SetVideoMode(uint8_t mode);  // 3 text, 0x13 320x200x256
// The attribute controller's palette registers as the BIOS loads them for
// the 16-colour modes: attribute -> DAC register.
constexpr std::array<uint8_t, 16> kBiosPaletteRegisters = VideoCard::kBiosPalette;
// The display window at A000:0000 in the 320x200 mode.
inline void PokeVideo(uint16_t offset, uint8_t value) { Pc().video.setWindowByte(offset, value); }
// The window's dots for a viewer that draws them itself: the dot at (x, y)
// on the 320x200 screen, and `count` of them in a row from it (null when
// they cannot be written in one go: VideoCard::linearRun). Valid until the
// next scroll; WindowDrawn() once after writing them.
inline uint8_t* WindowDot(int x, int y) { return Pc().video.linearDot(x, y); }
// For a cell two dots high, the dots of row y + 1 are `below` bytes after
// those of row y.
inline uint8_t* WindowDotRows(int x, int y, int count, size_t& below) { return Pc().video.linearRunRows(x, y, count, below); }
inline void WindowDrawn() { Pc().video.touch(); }
// Bytes after any of the window's dots that a writer may read and write back
// unchanged (they belong to other rows, or to none), so that a short run may
// be stored as a block.
constexpr int kWindowDotSlack = VideoCard::kLinearSlack;
// Columns left .. left + width - 1 of the window move up by `rows`; the rows
// left at the bottom become colour 0.
inline void ScrollWindowColumnsUp(int left, int width, int rows) { Pc().video.scrollColumnsUp(left, width, rows); }

inline void PortOut(uint16_t port, uint8_t value) { Pc().dac.writePort(port, value); }

}  // namespace platform
