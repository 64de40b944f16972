// png-dots A.png B.png: whether two PNG files hold the same dots, whatever
// their encoding (an RGB picture and a palette picture of the same colours
// are the same). Status 0 when they do, 1 when they differ, 2 when a file
// does not read.
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

bool ReadDots(const char* file, png_uint_32& width, png_uint_32& height, std::vector<png_byte>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) {
        std::fprintf(stderr, "png-dots: %s: %s\n", file, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "png-dots: %s: %s\n", file, image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png-dots A.png B.png\n");
        return 2;
    }
    png_uint_32 widthA = 0, heightA = 0, widthB = 0, heightB = 0;
    std::vector<png_byte> a, b;
    if (!ReadDots(argv[1], widthA, heightA, a) || !ReadDots(argv[2], widthB, heightB, b)) return 2;
    return widthA == widthB && heightA == heightB && a == b ? 0 : 1;
}
