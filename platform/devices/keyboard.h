// The BIOS keyboard buffer: (character, scan code) pairs in typing order.
// An extended key has character 0; the programs read its scan code next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform {

struct KeyStroke {
    uint8_t character = 0;
    uint8_t scanCode = 0;
};

// The keys that type a control code, as the keyboard's BIOS hands them over:
// whatever reports a key (a host, the script) takes them from here.
namespace control_key {
inline constexpr KeyStroke Enter{13, 0x1C}, Esc{27, 0x01}, Backspace{8, 0x0E}, Tab{9, 0x0F};
}  // namespace control_key

class Keyboard {
public:
    void push(KeyStroke key) {
        buffer_.push_back(key);
        ++waiting_;
    }
    bool empty() const { return waiting_ == 0; }
    // One code in the order ReadKey gives them: the character, and for an
    // extended key the scan code at the next call.
    bool hasCode() const { return !empty(); }
    uint8_t takeCode();
    // The next whole key.
    KeyStroke takeKey();
    void clear() {
        buffer_.clear();
        waiting_ = 0;
        pendingScan_ = false;
    }
    // Counts the codes handed out, so a poll can tell the program just read one.
    uint64_t taken() const { return taken_; }

private:
    std::deque<KeyStroke> buffer_;
    // The codes not yet taken (a half-read extended key's scan code counts),
    // kept for the test of every poll.
    size_t waiting_ = 0;
    bool pendingScan_ = false;
    uint8_t scan_ = 0;
    uint64_t taken_ = 0;
};

}  // namespace platform
