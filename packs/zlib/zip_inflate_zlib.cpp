// Deflate through zlib, on the desktop (where the program has zlib already,
// for its pictures): several times as fast as our own decoder on the small
// members of a large pack. The same contract as Inflate.
#include <zlib.h>

#include <climits>

#include "packs/zip_inflate.h"

namespace platform {

struct ZlibInflater::Stream {
    z_stream z{};
};

ZlibInflater::ZlibInflater() = default;

ZlibInflater::~ZlibInflater() {
    if (stream_) inflateEnd(&stream_->z);
}

ZipDecoded ZlibInflater::inflate(std::string_view compressed, size_t size) {
    if (compressed.size() > UINT_MAX || size > UINT_MAX) return Inflate(compressed, size);
    // The stream's state is made at the first member and reset for each.
    if (!stream_) {
        auto made = std::make_unique<Stream>();
        if (inflateInit2(&made->z, -MAX_WBITS) != Z_OK) return ZipDecodeFailure("there is no memory to decode it");
        stream_ = std::move(made);
    } else if (inflateReset(&stream_->z) != Z_OK) {
        return ZipDecodeFailure("there is no memory to decode it");
    }
    z_stream& stream = stream_->z;
    std::string out(size, '\0');
    // One byte more than the size, so that data making more is seen.
    char spare = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(size);
    int status = ::inflate(&stream, Z_FINISH);
    bool more = false;
    if (status != Z_STREAM_END && status != Z_DATA_ERROR && stream.avail_out == 0) {
        stream.next_out = reinterpret_cast<Bytef*>(&spare);
        stream.avail_out = 1;
        status = ::inflate(&stream, Z_FINISH);
        more = stream.avail_out == 0;
    }
    if (more) return ZipDecodeFailure("its deflated data is damaged: it makes more bytes than its size");
    if (status != Z_STREAM_END)
        return ZipDecodeFailure(std::string("its deflated data is damaged: ") + (stream.msg ? stream.msg : "it ends early"));
    if (stream.total_out != size) return ZipDecodeFailure("its deflated data makes fewer bytes than its size");
    return {std::move(out), {}};
}

}  // namespace platform
