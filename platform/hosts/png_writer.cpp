#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/hosts/session.h"

namespace platform {

// The whole PNG in memory first: a file is only made once there is all of it
// to write.
bool EncodePng(const Frame& frame, std::vector<uint8_t>& out) {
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
        png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < frame.height; ++y)
            png_write_row(png, const_cast<png_bytep>(&frame.rgb[static_cast<size_t>(y) * frame.width * 3]));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

bool WritePng(const std::string& file, const Frame& frame, std::string* error, bool exclusive) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    std::vector<uint8_t> bytes;
    if (frame.width <= 0 || frame.height <= 0 || !EncodePng(frame, bytes)) return fail("the picture cannot be encoded");
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        // No empty or cut picture is left behind (a device stays, of course).
        if (regular) ::unlink(file.c_str());
        return fail(std::strerror(failure));
    }
    return true;
}

}  // namespace platform
