// What a decoder of a ZIP compression method gives back.
#pragma once

#include <string>

namespace platform {

// Either the member's bytes, exactly as many as its header states, or why
// the data cannot be decoded (a reason for the person; `bytes` is then empty).
struct ZipDecoded {
    std::string bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};

inline ZipDecoded ZipDecodeFailure(std::string why) { return {{}, std::move(why)}; }

}  // namespace platform
