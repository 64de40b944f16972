// Reading a ZIP member's compressed data as the legacy methods store it:
// bits packed from the least significant bit of each byte up, values of
// several bits with their lowest bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ZipBitReader {
public:
    explicit ZipBitReader(std::string_view bytes) : bytes_(bytes) {}

    // The next `count` (0..24) bits as a number. Past the end of the data
    // the bits read are zeros and `overrun()` says so from then on.
    uint32_t take(unsigned count) {
        refill(count);
        const uint32_t value = static_cast<uint32_t>(window_ & ((uint64_t{1} << count) - 1));
        window_ >>= count;
        held_ -= count;
        return value;
    }
    // The next `count` (0..24) bits without consuming them, as take() would give them.
    uint32_t peek(unsigned count) {
        refill(count);
        return static_cast<uint32_t>(window_ & ((uint64_t{1} << count) - 1));
    }
    void skip(unsigned count) {
        refill(count);
        window_ >>= count;
        held_ -= count;
    }
    // Drops the bits left of the byte being read (Deflate's stored blocks
    // begin on a whole byte).
    void align() { skip(held_ % 8); }
    bool overrun() const { return missing_ > 0 && held_ < missing_; }

private:
    void refill(unsigned count) {
        while (held_ < count) {
            if (next_ < bytes_.size()) {
                window_ |= uint64_t{static_cast<uint8_t>(bytes_[next_++])} << held_;
            } else {
                missing_ += 8;  // zeros past the end
                held_ += 8;
                continue;
            }
            held_ += 8;
        }
    }

    std::string_view bytes_;
    size_t next_ = 0;
    uint64_t window_ = 0;
    unsigned held_ = 0;     // bits in the window
    unsigned missing_ = 0;  // of them, how many lie past the end (the top ones)
};

}  // namespace platform
