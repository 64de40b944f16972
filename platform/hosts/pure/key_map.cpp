#include "platform/hosts/pure/key_map.h"

namespace platform {

using namespace key_position;

uint8_t PositionScanCode(int key) {
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (key >= A && key <= Z) return kLetters[key - A];
    if (key >= Digit1 && key <= Digit0) return static_cast<uint8_t>(0x02 + (key - Digit1));
    switch (key) {
        case Space: return 0x39;
        case Minus: return 0x0C;
        case Equals: return 0x0D;
        case LeftBracket: return 0x1A;
        case RightBracket: return 0x1B;
        case Backslash:
        case NonUsHash: return 0x2B;
        case Semicolon: return 0x27;
        case Apostrophe: return 0x28;
        case Grave: return 0x29;
        case Comma: return 0x33;
        case Period: return 0x34;
        case Slash: return 0x35;
        case NonUsBackslash: return 0x56;
        default: return 0;
    }
}

uint8_t ExtendedScanCode(int key, bool numLock) {
    if (key >= F1 && key <= F10) return static_cast<uint8_t>(59 + (key - F1));
    switch (key) {
        case Home: return 71;
        case Up: return 72;
        case PageUp: return 73;
        case Left: return 75;
        case Right: return 77;
        case End: return 79;
        case Down: return 80;
        case PageDown: return 81;
        case Insert: return 82;
        case Delete: return 83;
        default: break;
    }
    if (numLock) return 0;
    switch (key) {
        case Keypad7: return 71;
        case Keypad8: return 72;
        case Keypad9: return 73;
        case Keypad4: return 75;
        case Keypad6: return 77;
        case Keypad1: return 79;
        case Keypad2: return 80;
        case Keypad3: return 81;
        case Keypad0: return 82;
        case KeypadPeriod: return 83;
        default: return 0;
    }
}

std::optional<KeyStroke> PcKeyOfPress(int position, int modifiers, uint32_t text) {
    const uint8_t scan = PositionScanCode(position);
    if (position == Enter || position == KeypadEnter) return control_key::Enter;
    switch (position) {
        case Escape: return control_key::Esc;
        case Backspace: return control_key::Backspace;
        case Tab: return control_key::Tab;
        default: break;
    }
    if (const uint8_t extended = ExtendedScanCode(position, (modifiers & key_modifier::NumLock) != 0))
        return KeyStroke{0, extended};
    // AltGraph types characters, though it may come as Ctrl+Alt.
    if (!(modifiers & key_modifier::AltGraph)) {
        if (modifiers & key_modifier::Ctrl) {
            const uint32_t letter = text | 0x20;
            if (!(modifiers & (key_modifier::Alt | key_modifier::Meta)) && letter >= 'a' && letter <= 'z')
                return KeyStroke{static_cast<uint8_t>(letter - 'a' + 1), scan};
            return std::nullopt;
        }
        if (modifiers & (key_modifier::Alt | key_modifier::Meta)) return std::nullopt;
    }
    if (text >= 32 && text <= 126) return KeyStroke{static_cast<uint8_t>(text), scan};
    if (text >= 0xA0 && text <= 0xFF && kLatin1ToCp437[text - 0xA0]) return KeyStroke{kLatin1ToCp437[text - 0xA0], 0};
    return std::nullopt;
}

}  // namespace platform
