#include "platform/hosts/png_row_writer.h"

#include <png.h>

#include <cerrno>

namespace platform {

struct PngRowWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PictureOutput* output = nullptr;
    int* error = nullptr;
};

namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngRowWriter::State*>(png_get_io_ptr(png));
    if (*s->error == 0) *s->error = s->output->write(data, length);
    if (*s->error != 0) png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// Failures are reported by the caller, in its own words.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnQuietly(png_structp, png_const_charp) {}

}  // namespace

PngRowWriter::PngRowWriter(PictureOutput& output, int width, int height, const std::vector<Colour>& palette)
    : state_(new State), output_(output) {
    State& s = *state_;
    s.output = &output_;
    s.error = &error_;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    s.info = s.png ? png_create_info_struct(s.png) : nullptr;
    if (!s.png || !s.info || width <= 0 || height <= 0 || palette.size() > 16) {
        error_ = EIO;
        return;
    }
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return;
    }
    png_set_write_fn(s.png, state_, writeBytes, flushNothing);
    // Pictures of art are runs of a few colours and glyph lines that come
    // again and again: the fastest deflate of unfiltered rows packs them
    // within a third of the slowest, in a fraction of its time (a tall
    // picture is tens of megabytes of dots).
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(s.png, 1);
    png_set_compression_buffer_size(s.png, 1 << 16);
    if (palette.empty()) {
        png_set_IHDR(s.png, s.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else {
        png_color colours[16];
        for (size_t i = 0; i < palette.size(); ++i) colours[i] = png_color{palette[i][0], palette[i][1], palette[i][2]};
        png_set_IHDR(s.png, s.info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(s.png, s.info, colours, static_cast<int>(palette.size()));
    }
    png_write_info(s.png, s.info);
}

PngRowWriter::~PngRowWriter() {
    png_destroy_write_struct(state_->png ? &state_->png : nullptr, state_->info ? &state_->info : nullptr);
    delete state_;
}

bool PngRowWriter::row(const uint8_t* bytes) {
    if (error_ != 0) return false;
    if (setjmp(png_jmpbuf(state_->png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return false;
    }
    png_write_row(state_->png, const_cast<png_bytep>(bytes));
    return true;
}

bool PngRowWriter::finish() {
    if (error_ != 0) return false;
    if (setjmp(png_jmpbuf(state_->png)) != 0) {
        if (error_ == 0) error_ = EIO;
        return false;
    }
    png_write_end(state_->png, nullptr);
    return true;
}

}  // namespace platform
