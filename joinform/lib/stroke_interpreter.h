// The pen-walking command language that every glyph of joinform's stroke
// font is written in, and the one drawing state that all strings share.
//
//   U D L R [n]   up, down, left, right by n units (1 when n is left out)
//   E F G H [n]   diagonally up-right, down-right, down-left, up-left
//   B             the next move only repositions the pen
//   M x,y         to the dot (x, y); relative by (x, y) units when x has a sign
//   S n           scale: n quarter dots per unit, 1..255
//   C n           colour (above 15 counts as 15)
//   TA n          rotation of the relative moves, -360..360 degrees
//
// Blanks are skipped anywhere, letters are read case-blind, and a ";" may
// follow a number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace joinform {

struct StrokeState {
    int16_t penX = 0, penY = 0;
    uint8_t fractionX = 0x80, fractionY = 0x80;  // 1/256 dot
    uint8_t scale = 0;                           // quarter dots per unit; 0 = not set (one dot)
    uint8_t colour = 15;
    int16_t angle = 0;                           // whole degrees 0..360
    float cosine = 1.0f, sine = 0.0f;
    bool blank = false;
};

// The drawing state of the run; ResetStrokeState() makes it fresh.
extern thread_local StrokeState StrokeDrawing;
void ResetStrokeState();

// Executes a command string; an invalid one ends the program with the fatal
// error "Illegal function call" in module "LIB     ", keeping what it drew.
void DrawStrokes(const std::string& commands);
void MovePen(const int16_t& x, const int16_t& y);

// What made a string invalid.
enum class StrokeFault {
    None,
    UnknownCommand,   // a letter outside the language, a stray ";" or ",", T without A
    MissingNumber,    // S or C without its number, M without its y
    ValueOutOfRange,  // S outside 1..255, TA outside -360..360
    MissingComma,     // the x of M not followed by ","
    TooManyDigits,    // more than four digits, or five not ending the string
    UnexpectedEnd,    // the string ends inside a command
};

// DrawStrokes without the fatal end: runs the string up to its first invalid
// command, leaving what it drew and the state as they are there, and tells
// what stopped it (None when the whole string ran).
StrokeFault ExecuteStrokes(std::string_view commands);
// The fatal error of an invalid string; does not return.
[[noreturn]] void ReportStrokeFault(StrokeFault fault);

}  // namespace joinform
