// What the two viewing paths (the text and 640x480 modes, the 320x200
// overview) share: how a viewing starts, the file's buffer, the folded
// character codes, the loop's cursor, the keys during a viewing and the fade
// at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ansiview/viewer_state.h"
#include "platform/services/text_screen.h"

namespace ansiview {

// The art file is read through a buffer of this many bytes.
constexpr size_t kArtBufferSize = 25000;

// Shows `name` in the screen mode chosen in the viewer state, from the
// first character to the fade after the last.
void ViewFile(const std::string& name);

// Space to 174, the shades, box lines and blocks 176..223 kept, every other
// printable code to 175: the codes the cell tables are indexed by.
constexpr uint8_t foldCode(uint8_t character) {
    if (character == ' ') return 174;
    if (character >= 176 && character <= 223) return character;
    return 175;
}

// A waiting key is the stop key when it is ESC; any other pauses until the
// next key, which stops when it is ESC. The key ends up in SecondKey. Inline:
// the overview polls after every character.
inline void pollViewingKeys() {
    constexpr uint8_t kEsc = 27;
    if (!platform::KeyPressed()) return;
    ViewerState().SecondKey = platform::ReadKey();
    if (ViewerState().SecondKey != kEsc) ViewerState().SecondKey = platform::ReadKey();
}

// A viewing loop's own copy of the cursor and the last character. Every
// change is written to the record as well, but the loop reads the record
// back only after an escape sequence, the one thing that changes it behind
// the loop's back: a value fetched again from memory for every character
// costs more than the rest of that character's work.
struct LoopCursor {
    // The record, reached once for the whole loop.
    ViewerStateRecord& record = ViewerState();
    int16_t x, y;
    uint8_t last;

    void load() {
        x = record.CursorX;
        y = record.CursorY;
        last = record.LastChar;
    }
    void setX(int value) { record.CursorX = x = static_cast<int16_t>(value); }
    void setY(int value) { record.CursorY = y = static_cast<int16_t>(value); }
    void setLast(uint8_t value) { record.LastChar = last = value; }
};

// 63 steps of -1 on every component of `working`, each step written to the
// colour registers (entry i to `registers[i]`, or to register i when no
// registers are given) and followed by a Delay of `stepMilliseconds`.
void fadeToBlack(std::span<PaletteEntry> working, std::span<const uint8_t> registers, uint32_t stepMilliseconds);

}  // namespace ansiview
