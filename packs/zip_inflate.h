// Deflate (ZIP's method 8), as RFC 1951 describes it: a decoder of our own,
// so that every build reads deflated members the same way, the page's too.
#pragma once

#include <memory>
#include <string_view>

#include "packs/zip_decoded.h"

namespace platform {

// The `size` bytes that the raw deflate data `compressed` makes. Data that
// ends early, makes more or fewer bytes, or refers before its start is
// damaged; nothing is read or written outside the buffers.
ZipDecoded Inflate(std::string_view compressed, size_t size);

// Inflate through zlib, the same contract (its reasons in zlib's words), for
// member after member with one stream state: desktop builds only.
class ZlibInflater {
public:
    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;
    ZipDecoded inflate(std::string_view compressed, size_t size);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace platform
