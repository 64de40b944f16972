#include "ansiview/pictures/png_pieces.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

struct PngPieces::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PictureOutput* output = nullptr;
    int* error = nullptr;
    // The zlib stream of the pieces: begun, and its check so far.
    bool begun = false;
    uint32_t adler = 1;
};

namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngPieces::State*>(png_get_io_ptr(png));
    if (*s->error == 0) *s->error = s->output->write(data, length);
    if (*s->error != 0) png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// Failures are reported by the caller, in its own words.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnQuietly(png_structp, png_const_charp) {}

}  // namespace

PngPieces::PngPieces(PictureOutput& output, int width, int height, const std::vector<Colour>& palette,
                     const std::vector<PngText>& texts)
    : state_(new State), output_(output) {
    State& s = *state_;
    s.output = &output_;
    s.error = &error_;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    s.info = s.png ? png_create_info_struct(s.png) : nullptr;
    if (!s.png || !s.info || width <= 0 || height <= 0 || palette.size() > 256) {
        error_ = EIO;
        return;
    }
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return;
    }
    png_set_write_fn(s.png, state_, writeBytes, flushNothing);
    if (palette.empty()) {
        png_set_IHDR(s.png, s.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else {
        png_color colours[256];
        for (size_t i = 0; i < palette.size(); ++i) colours[i] = png_color{palette[i][0], palette[i][1], palette[i][2]};
        png_set_IHDR(s.png, s.info, width, height, palette.size() > 16 ? 8 : 4, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(s.png, s.info, colours, static_cast<int>(palette.size()));
    }
    SetPngTexts(s.png, s.info, texts);
    png_write_info(s.png, s.info);
}

PngPieces::~PngPieces() {
    png_destroy_write_struct(state_->png ? &state_->png : nullptr, state_->info ? &state_->info : nullptr);
    delete state_;
}

namespace {

void writeImageData(png_structp png, const uint8_t* bytes, size_t size) {
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), bytes, size);
}

}  // namespace

bool PngPieces::add(const uint8_t* deflated, size_t size, uint32_t adler, uint64_t length) {
    if (error_ != 0) return false;
    State& s = *state_;
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return false;
    }
    // One zlib stream of raw deflate pieces: a header before the first,
    // each piece ending on a byte with no last block, the check combined.
    if (!s.begun) {
        static constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};
        writeImageData(s.png, kZlibHeader, sizeof kZlibHeader);
        s.begun = true;
    }
    if (size > 0) writeImageData(s.png, deflated, size);
    s.adler = static_cast<uint32_t>(adler32_combine(s.adler, adler, static_cast<z_off_t>(length)));
    return true;
}

bool PngPieces::addFramed(const uint8_t* chunk, size_t size, uint32_t adler, uint64_t length) {
    if (!add(nullptr, 0, adler, length)) return false;
    if (size == 0) return true;
    // The chunk whole, as png_write_chunk() would write it in three parts.
    error_ = output_.write(chunk, kChunkHead + size + kChunkTail);
    return error_ == 0;
}

bool PngPieces::finish(const std::vector<PngText>& texts) {
    if (error_ != 0 || !add(nullptr, 0, 1, 0)) return false;
    State& s = *state_;
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return false;
    }
    // An empty last block, then the check, most significant byte first.
    const uint8_t end[6] = {0x03,
                            0x00,
                            static_cast<uint8_t>(s.adler >> 24),
                            static_cast<uint8_t>(s.adler >> 16),
                            static_cast<uint8_t>(s.adler >> 8),
                            static_cast<uint8_t>(s.adler)};
    writeImageData(s.png, end, sizeof end);
    // After the image data, as libpng's own writer puts late text: tEXt is
    // keyword NUL text; iTXt keyword NUL, no compression, an empty language
    // and translated keyword, then the UTF-8.
    for (const PngText& text : texts) {
        bool ascii = true;
        for (unsigned char c : text.text) ascii = ascii && c < 0x80;
        std::string data = text.key + '\0';
        if (!ascii) data += std::string("\0\0", 2) + '\0' + '\0';
        data += text.text;
        png_write_chunk(s.png, reinterpret_cast<png_const_bytep>(ascii ? "tEXt" : "iTXt"),
                        reinterpret_cast<png_const_bytep>(data.data()), data.size());
    }
    png_write_chunk(s.png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

void FrameImageData(uint8_t* chunk, size_t size) {
    auto bigEndian = [](uint8_t* at, uint32_t value) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    bigEndian(chunk, static_cast<uint32_t>(size));
    std::memcpy(chunk + 4, "IDAT", 4);
    // The check covers the type and the data.
    bigEndian(chunk + kChunkHead + size, static_cast<uint32_t>(crc32(0, chunk + 4, static_cast<uInt>(4 + size))));
}

size_t DeflatedRowsBound(size_t rowBytes, int count) {
    // zlib's bound for any settings, with room for the flush.
    const size_t raw = (rowBytes + 1) * static_cast<size_t>(count);
    return raw + ((raw + 7) >> 3) + ((raw + 63) >> 6) + 32;
}

namespace {

// A thread's deflate stream, begun once and reset for each piece: a new
// one is a quarter of a megabyte to allocate and clear every time.
class Deflater {
public:
    explicit Deflater(int strategy) {
        // Deflate at its fastest: pictures of art are runs of a few colours and
        // glyph lines that come again and again, which the fastest deflate of
        // unfiltered rows packs within a third of the slowest, in a fraction of
        // its time (a tall picture is tens of megabytes of dots). In zlib's own
        // wrapper, so that deflate sums the rows for the check as it takes them
        // in; the wrapper's two bytes of header are dropped at the end.
        ready_ = deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, strategy) == Z_OK;
    }
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* fresh() { return ready_ && deflateReset(&z_) == Z_OK ? &z_ : nullptr; }

private:
    z_stream z_{};
    bool ready_ = false;
};

}  // namespace

size_t DeflateRowsFrom(const std::function<const uint8_t*(int)>& row, size_t rowBytes, int count, uint8_t* out,
                       uint32_t& adler, uint64_t& length, Matches matches) {
    thread_local Deflater anywhere(Z_DEFAULT_STRATEGY), runs(Z_RLE);
    z_stream* z = (matches == Matches::Runs ? runs : anywhere).fresh();
    if (!z) return 0;
    const size_t capacity = DeflatedRowsBound(rowBytes, count);
    z->next_out = out;
    z->avail_out = static_cast<uInt>(capacity);
    length = 0;
    static constexpr uint8_t kNoFilter = 0;
    for (int r = 0; r < count; ++r) {
        const uint8_t* bytes = row(r);
        z->next_in = const_cast<Bytef*>(&kNoFilter);
        z->avail_in = 1;
        deflate(z, Z_NO_FLUSH);
        z->next_in = const_cast<Bytef*>(bytes);
        z->avail_in = static_cast<uInt>(rowBytes);
        deflate(z, Z_NO_FLUSH);
        length += rowBytes + 1;
    }
    // Ends on a byte boundary with no last block: the next piece follows.
    z->next_in = nullptr;
    z->avail_in = 0;
    deflate(z, Z_SYNC_FLUSH);
    adler = static_cast<uint32_t>(z->adler);
    constexpr size_t kHeader = 2;
    const size_t size = capacity - z->avail_out - kHeader;
    std::memmove(out, out + kHeader, size);
    return size;
}

size_t DeflateRows(const uint8_t* rows, size_t rowBytes, int count, uint8_t* out, uint32_t& adler, uint64_t& length,
                   Matches matches) {
    return DeflateRowsFrom([&](int r) { return rows + rowBytes * static_cast<size_t>(r); }, rowBytes, count, out, adler,
                           length, matches);
}

}  // namespace platform
