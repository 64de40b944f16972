// The graphics, keyboard, file and memory services that joinform is written
// against.
//
// Graphics: 640x480 with 16 attributes; attribute k shows DAC register k,
// which EnterGraphicsMode loads with the standard colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/halt.h"

namespace platform {

void EnterGraphicsMode();
void SetPaletteEntry(int attribute, int red, int green, int blue);
// Both ends and every dot between; ends anywhere in 16-bit range; clipped to
// the screen. A line of length 0 sets one dot.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);

// A copy of a screen rectangle, corners included. Dots outside the screen
// are kept as 0 and never put back.
struct ScreenBlock {
    int width = 0, height = 0;
    std::vector<uint8_t> dots;
};
void SaveBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenBlock& block);
void RestoreBlock(int16_t x, int16_t y, const ScreenBlock& block);
void ClearScreen();

// "" when no key waits; one character; or "\0" + scan code for an extended key.
std::string PollKey();
// A pause made only for the person watching (a reveal's rhythm): waited out
// where someone watches, let pass at once headless.
void PauseForTheEye(uint32_t milliseconds);

// Channel 1, the application file. Failures are fatal errors in module
// "JOINFORM".
//
// The file is rewritten whole: what the channel takes goes to a fresh file
// beside it, which CloseFile puts in its place, so that the file is at every
// moment its earlier or its new whole content and a link of its name is
// replaced, never followed. Append starts the new content with the file's
// bytes. With a `backupName`, an existing file is kept under that name when
// CloseFile replaces it; a failure to do so is reported as a failed open.
enum class FileMode { Output, Append };
void OpenTextFile(const std::string& name, FileMode mode, const std::string& backupName = "");
void WriteLine(const std::string& text);  // text + CR LF
void CloseFile();

// The register words of an interrupt call, one record for its input and
// output.
struct RegisterRecord {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
};
void CallInterrupt(uint8_t interrupt, RegisterRecord& regs);
// Low memory: the interrupt-vector table and the driver entry it points to.
uint8_t PeekByte(uint16_t segment, uint16_t offset);

// "<message> in module <module padded to 8> at address SSSS:OOOO", then
// "Hit any key to return to system"; the keyboard is emptied, a key is awaited
// and the program ends with kFatalErrorStatus.
constexpr int kFatalErrorStatus = 1;
[[noreturn]] void FatalError(const std::string& message, const std::string& module, uint16_t segment,
                             uint16_t offset);
// The message of a system errno, as the file services report it.
std::string FileErrorMessage(int error);

}  // namespace platform
