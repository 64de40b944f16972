// The PC's view of the desktop's keyboard: the scan codes of key positions,
// the extended keys, and code page 437 for the Latin-1 characters typed.
//
// Key positions are given by their USB HID usage on the keyboard page: the
// numbering that SDL's scancodes use, and that the DOM's KeyboardEvent.code
// names stand for, so that every host maps keys the same way.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/devices/keyboard.h"

namespace platform {

namespace key_position {
enum : int {
    A = 4,
    Z = 29,
    Digit1 = 30,
    Digit0 = 39,
    Enter = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    Minus = 45,
    Equals = 46,
    LeftBracket = 47,
    RightBracket = 48,
    Backslash = 49,
    NonUsHash = 50,
    Semicolon = 51,
    Apostrophe = 52,
    Grave = 53,
    Comma = 54,
    Period = 55,
    Slash = 56,
    F1 = 58,
    F10 = 67,
    Insert = 73,
    Home = 74,
    PageUp = 75,
    Delete = 76,
    End = 77,
    PageDown = 78,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    KeypadEnter = 88,
    Keypad1 = 89,
    Keypad2 = 90,
    Keypad3 = 91,
    Keypad4 = 92,
    Keypad6 = 94,
    Keypad7 = 95,
    Keypad8 = 96,
    Keypad9 = 97,
    Keypad0 = 98,
    KeypadPeriod = 99,
    NonUsBackslash = 100,
};
}  // namespace key_position

// The PC scan code of a key's position, for the character it types.
uint8_t PositionScanCode(int key);

// The scan code of an extended key (typed as character 0), or 0. The keypad
// moves the cursor while Num Lock is off.
uint8_t ExtendedScanCode(int key, bool numLock);

// Code page 437 for U+00A0..U+00FF; 0 where it has no such character.
inline constexpr uint8_t kLatin1ToCp437[96] = {
    255, 173, 155, 156, 0,   157, 0,   0,   0,   0,   166, 174, 170, 0,   0,   0,    // A0
    248, 241, 253, 0,   0,   230, 0,   250, 0,   0,   167, 175, 172, 171, 0,   168,  // B0
    0,   0,   0,   0,   142, 143, 146, 128, 0,   144, 0,   0,   0,   0,   0,   0,    // C0
    0,   165, 0,   0,   0,   0,   153, 0,   0,   0,   0,   0,   154, 0,   0,   225,  // D0
    133, 160, 131, 0,   132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,  // E0
    0,   164, 149, 162, 147, 0,   148, 246, 0,   151, 163, 150, 129, 0,   0,   152,  // F0
};


// Modifier bits of a key press, as a host without SDL reports them.
namespace key_modifier {
enum : int { Shift = 1, Ctrl = 2, Alt = 4, Meta = 8, NumLock = 16, AltGraph = 32 };
}  // namespace key_modifier

// The PC key of one key press that reports its position, its modifiers and
// the one character it types (`text`, a code point, 0 for none) together,
// mapped as the window maps SDL's key and text events: the keys that type
// control codes, the extended keys, Ctrl+letter, then the text (printable
// ASCII with the position's scan code, Latin-1 through code page 437 with
// none). Nothing when the press types nothing the PC has.
std::optional<KeyStroke> PcKeyOfPress(int position, int modifiers, uint32_t text);

}  // namespace platform
