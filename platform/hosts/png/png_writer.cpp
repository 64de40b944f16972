#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/hosts/png/png_writer.h"

namespace platform {

namespace {

// The colours of a picture, in the order they first appear, and each dot as
// its index among them: the PNG's palette and rows. False when the picture
// has more than 256 colours.
class PaletteOf {
public:
    bool make(const Frame& frame) {
        const size_t dots = static_cast<size_t>(frame.width) * frame.height;
        indices_.resize(dots);
        const uint8_t* rgb = frame.rgb.data();
        uint32_t last = ~0u;
        uint8_t lastIndex = 0;
        for (size_t i = 0; i < dots; ++i, rgb += 3) {
            const uint32_t colour = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
            // Dots come in stretches of one colour: most need no look-up.
            if (colour != last) {
                if (!find(colour, lastIndex)) return false;
                last = colour;
            }
            indices_[i] = lastIndex;
        }
        return true;
    }
    const std::vector<png_color>& colours() const { return colours_; }
    const uint8_t* row(int y, int width) const { return &indices_[static_cast<size_t>(y) * width]; }
    // 1, 2, 4 or 8: the fewest bits a dot that hold every index.
    int bitDepth() const {
        const size_t n = colours_.size();
        return n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    }

private:
    // Open addressing over 24-bit colours, a slot holding colour + 1 (0 free).
    bool find(uint32_t colour, uint8_t& index) {
        for (uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);; slot = (slot + 1) & (kSlots - 1)) {
            if (keys_[slot] == colour + 1) {
                index = values_[slot];
                return true;
            }
            if (keys_[slot] == 0) {
                if (colours_.size() == 256) return false;
                keys_[slot] = colour + 1;
                index = values_[slot] = static_cast<uint8_t>(colours_.size());
                colours_.push_back(png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                                             static_cast<png_byte>(colour)});
                return true;
            }
        }
    }
    static constexpr int kSlotBits = 10;  // four slots for each of 256 colours
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    std::vector<uint32_t> keys_ = std::vector<uint32_t>(kSlots, 0);
    std::vector<uint8_t> values_ = std::vector<uint8_t>(kSlots, 0);
    std::vector<png_color> colours_;
    std::vector<uint8_t> indices_;
};

// The header and rows of `frame`: as palette indices when `palette` is
// given, else as RGB.
void WriteImage(png_structp png, png_infop info, const Frame& frame, const PaletteOf* palette,
                const std::vector<PngText>& texts) {
    SetPngTexts(png, info, texts);
    if (palette) {
        png_set_IHDR(png, info, frame.width, frame.height, palette->bitDepth(), PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette->colours().data(), static_cast<int>(palette->colours().size()));
        png_write_info(png, info);
        png_set_packing(png);  // rows are given one index a byte
        for (int y = 0; y < frame.height; ++y) png_write_row(png, palette->row(y, frame.width));
    } else {
        png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < frame.height; ++y)
            png_write_row(png, const_cast<png_bytep>(&frame.rgb[static_cast<size_t>(y) * frame.width * 3]));
    }
    png_write_end(png, nullptr);
}

// The whole PNG in memory first: a file is only made once there is all of it
// to write. A picture of at most 256 colours (every screen of the PC) is a
// palette image, smaller and quicker to make; any other is 8-bit RGB.
bool EncodePng(const Frame& frame, const PaletteOf* palette, std::vector<uint8_t>& out,
               const std::vector<PngText>& texts) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t length) {
                auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                bytes->insert(bytes->end(), data, data + length);
            },
            nullptr);
        WriteImage(png, info, frame, palette, texts);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

}  // namespace

void SetPngTexts(png_structp png, png_infop info, const std::vector<PngText>& texts) {
    if (texts.empty()) return;
    std::vector<png_text> chunks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        bool ascii = true;
        for (unsigned char c : texts[i].text) ascii = ascii && c < 0x80;
        png_text& chunk = chunks[i];
        chunk.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(texts[i].key.c_str());
        chunk.text = const_cast<char*>(texts[i].text.c_str());
        chunk.text_length = ascii ? texts[i].text.size() : 0;
        chunk.itxt_length = ascii ? 0 : texts[i].text.size();
        chunk.lang = nullptr;
        chunk.lang_key = nullptr;
    }
    // libpng copies them.
    png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
}

bool EncodePng(const Frame& frame, std::vector<uint8_t>& out, const std::vector<PngText>& texts) {
    PaletteOf palette;
    return EncodePng(frame, palette.make(frame) ? &palette : nullptr, out, texts);
}

namespace {

// Writes all of `bytes` to `fd`; 0, or the errno of the failure.
int WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// A picture put in place of the regular file `file`: written whole beside
// it and renamed over it, so that a failed write leaves the old picture.
// False, with `failure` 0, when no file can be made beside it.
bool ReplaceWhole(const std::string& file, const struct stat& old, const std::vector<uint8_t>& bytes, int& failure) {
    const size_t slash = file.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "." +
                       file.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    failure = 0;
    if (fd < 0) return false;
    ::fchmod(fd, old.st_mode & 07777);
    failure = WriteAll(fd, bytes);
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure != 0) ::unlink(temp.c_str());
    return true;
}

}  // namespace

bool WritePng(const std::string& file, const Frame& frame, std::string* error, bool exclusive,
              const std::vector<PngText>& texts) {
    auto fail = [&](int why) {
        if (error) *error = std::strerror(why);
        return false;
    };
    std::vector<uint8_t> bytes;
    if (frame.width <= 0 || frame.height <= 0 || !EncodePng(frame, bytes, texts)) {
        if (error) *error = "the picture cannot be encoded";
        return false;
    }
    struct stat old {};
    int failure = 0;
    if (!exclusive && ::lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ReplaceWhole(file, old, bytes, failure))
        return failure == 0 || fail(failure);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) return fail(errno);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    failure = WriteAll(fd, bytes);
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        // No empty or cut picture is left behind (a device stays, of course).
        if (regular) ::unlink(file.c_str());
        return fail(failure);
    }
    return true;
}

}  // namespace platform
