#include "platform/devices/keyboard.h"

namespace platform {

uint8_t Keyboard::takeCode() {
    ++taken_;
    if (pendingScan_) {
        pendingScan_ = false;
        --waiting_;
        return scan_;
    }
    if (buffer_.empty()) return 0;
    KeyStroke key = buffer_.front();
    buffer_.pop_front();
    if (key.character == 0) {
        // The scan code stays waiting for the next call.
        pendingScan_ = true;
        scan_ = key.scanCode;
    } else {
        --waiting_;
    }
    return key.character;
}

KeyStroke Keyboard::takeKey() {
    ++taken_;
    if (pendingScan_) {
        // Half a key already read through takeCode: hand out its scan code.
        pendingScan_ = false;
        --waiting_;
        return KeyStroke{0, scan_};
    }
    if (buffer_.empty()) return KeyStroke{};
    KeyStroke key = buffer_.front();
    buffer_.pop_front();
    --waiting_;
    return key;
}

}  // namespace platform
