// Key positions are numbered as USB HID usages, which SDL's scancodes are
// too: the window host hands SDL's codes straight to the key map, and the
// browser's page translates its key names into the same numbers. A press
// reported with its text at once (the page's keys) becomes the PC key the
// window would make of it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/hosts/pure/key_map.h"

using namespace platform;

namespace {

TEST(KeyMap, PositionsAreNumberedAsSdlScancodes) {
    struct Case {
        int position;
        SDL_Scancode sdl;
    };
    const Case cases[] = {
        {key_position::A, SDL_SCANCODE_A},
        {key_position::Z, SDL_SCANCODE_Z},
        {key_position::Digit1, SDL_SCANCODE_1},
        {key_position::Digit0, SDL_SCANCODE_0},
        {key_position::Enter, SDL_SCANCODE_RETURN},
        {key_position::Escape, SDL_SCANCODE_ESCAPE},
        {key_position::Backspace, SDL_SCANCODE_BACKSPACE},
        {key_position::Tab, SDL_SCANCODE_TAB},
        {key_position::Space, SDL_SCANCODE_SPACE},
        {key_position::Minus, SDL_SCANCODE_MINUS},
        {key_position::Equals, SDL_SCANCODE_EQUALS},
        {key_position::LeftBracket, SDL_SCANCODE_LEFTBRACKET},
        {key_position::RightBracket, SDL_SCANCODE_RIGHTBRACKET},
        {key_position::Backslash, SDL_SCANCODE_BACKSLASH},
        {key_position::NonUsHash, SDL_SCANCODE_NONUSHASH},
        {key_position::Semicolon, SDL_SCANCODE_SEMICOLON},
        {key_position::Apostrophe, SDL_SCANCODE_APOSTROPHE},
        {key_position::Grave, SDL_SCANCODE_GRAVE},
        {key_position::Comma, SDL_SCANCODE_COMMA},
        {key_position::Period, SDL_SCANCODE_PERIOD},
        {key_position::Slash, SDL_SCANCODE_SLASH},
        {key_position::F1, SDL_SCANCODE_F1},
        {key_position::F10, SDL_SCANCODE_F10},
        {key_position::Insert, SDL_SCANCODE_INSERT},
        {key_position::Home, SDL_SCANCODE_HOME},
        {key_position::PageUp, SDL_SCANCODE_PAGEUP},
        {key_position::Delete, SDL_SCANCODE_DELETE},
        {key_position::End, SDL_SCANCODE_END},
        {key_position::PageDown, SDL_SCANCODE_PAGEDOWN},
        {key_position::Right, SDL_SCANCODE_RIGHT},
        {key_position::Left, SDL_SCANCODE_LEFT},
        {key_position::Down, SDL_SCANCODE_DOWN},
        {key_position::Up, SDL_SCANCODE_UP},
        {key_position::KeypadEnter, SDL_SCANCODE_KP_ENTER},
        {key_position::Keypad1, SDL_SCANCODE_KP_1},
        {key_position::Keypad2, SDL_SCANCODE_KP_2},
        {key_position::Keypad3, SDL_SCANCODE_KP_3},
        {key_position::Keypad4, SDL_SCANCODE_KP_4},
        {key_position::Keypad6, SDL_SCANCODE_KP_6},
        {key_position::Keypad7, SDL_SCANCODE_KP_7},
        {key_position::Keypad8, SDL_SCANCODE_KP_8},
        {key_position::Keypad9, SDL_SCANCODE_KP_9},
        {key_position::Keypad0, SDL_SCANCODE_KP_0},
        {key_position::KeypadPeriod, SDL_SCANCODE_KP_PERIOD},
        {key_position::NonUsBackslash, SDL_SCANCODE_NONUSBACKSLASH},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, int{c.sdl}) << SDL_GetScancodeName(c.sdl);
}

TEST(KeyMap, EveryLetterAndDigitHasTheScanCodeOfItsPcKey) {
    // The PC's rows: Q..P from 0x10, A..L from 0x1E, Z..M from 0x2C; 1..0 from 0x02.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const uint8_t starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            EXPECT_EQ(PositionScanCode(key_position::A + (rows[r][i] - 'A')), starts[r] + i) << rows[r][i];
    for (int d = 0; d < 10; ++d) EXPECT_EQ(PositionScanCode(key_position::Digit1 + d), 0x02 + d) << d;
    EXPECT_EQ(PositionScanCode(key_position::F1), 0);
}

TEST(KeyMap, APressWithItsTextBecomesOnePcKey) {
    using namespace key_position;
    using namespace key_modifier;
    struct Case {
        const char* what;
        int position, modifiers;
        uint32_t text;
        std::optional<std::pair<int, int>> key;  // character, scan code
    };
    const std::optional<std::pair<int, int>> none;
    const Case cases[] = {
        {"Enter", Enter, 0, '\r', std::pair{13, 0x1C}},
        {"keypad Enter", KeypadEnter, NumLock, '\r', std::pair{13, 0x1C}},
        {"Esc", Escape, 0, 0, std::pair{27, 0x01}},
        {"Backspace", Backspace, 0, 0, std::pair{8, 0x0E}},
        {"Tab", Tab, Shift, 0, std::pair{9, 0x0F}},
        {"Up", Up, 0, 0, std::pair{0, 72}},
        {"Delete", Delete, 0, 0, std::pair{0, 83}},
        {"F10", F10, 0, 0, std::pair{0, 68}},
        {"keypad 8 without Num Lock", Keypad8, 0, 0, std::pair{0, 72}},
        {"keypad 8 with Num Lock types 8", Keypad8, NumLock, '8', std::pair{'8', 0}},
        {"a", A, 0, 'a', std::pair{'a', 0x1E}},
        {"Shift+a", A, Shift, 'A', std::pair{'A', 0x1E}},
        {"space", Space, 0, ' ', std::pair{' ', 0x39}},
        {"a on another layout's q", A + ('Q' - 'A'), 0, 'a', std::pair{'a', 0x10}},
        {"Ctrl+c", A + 2, Ctrl, 'c', std::pair{3, 0x2E}},
        {"Ctrl+Shift+C", A + 2, Ctrl | Shift, 'C', std::pair{3, 0x2E}},
        {"Ctrl+1", Digit1, Ctrl, '1', none},
        {"Alt+x", A + ('X' - 'A'), Alt, 'x', none},
        {"Meta+v", A + ('V' - 'A'), Meta, 'v', none},
        {"AltGraph+q types @", A + ('Q' - 'A'), AltGraph | Ctrl | Alt, '@', std::pair{'@', 0x10}},
        {"a-umlaut", Apostrophe, 0, 0xE4, std::pair{132, 0}},
        {"sharp s", Minus, 0, 0xDF, std::pair{225, 0}},
        {"no-break space", Space, 0, 0xA0, std::pair{255, 0}},
        {"currency sign, not in code page 437", Digit1 + 3, Shift, 0xA4, none},
        {"euro sign", A + ('E' - 'A'), AltGraph, 0x20AC, none},
        {"a dead key", Grave, 0, 0, none},
        {"delete character", 0, 0, 127, none},
    };
    for (const Case& c : cases) {
        const auto key = PcKeyOfPress(c.position, c.modifiers, c.text);
        ASSERT_EQ(key.has_value(), c.key.has_value()) << c.what;
        if (key) {
            EXPECT_EQ((std::pair<int, int>{key->character, key->scanCode}), *c.key) << c.what;
        }
    }
}

}  // namespace
