// The pen-walking command language that every glyph of joinform's stroke
// font is written in, and the one drawing state that all strings share.
#pragma once

#include <cstdint>
#include <string>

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
extern StrokeState StrokeDrawing;
void ResetStrokeState();

// Executes a command string; an invalid one ends the program with the fatal
// error "Illegal function call" in module "LIB     ", keeping what it drew.
void DrawStrokes(const std::string& commands);
void MovePen(const int16_t& x, const int16_t& y);

}  // namespace joinform
