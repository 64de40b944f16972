// Makes a program's icons from a PNG of its screen: the picture is centred
// on a transparent square and scaled down by averaging, once for each size.
//
//   make_icon SCREEN.png OUT_PREFIX SIZE...   writes OUT_PREFIX-SIZE.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
    int size = 0;  // a square of size x size
    std::vector<uint8_t> dots;
};

bool readSquare(const char* file, Rgba& square) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> picture(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.data(), 0, nullptr)) return false;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    square.size = w > h ? w : h;
    square.dots.assign(static_cast<size_t>(square.size) * square.size * 4, 0);
    const int left = (square.size - w) / 2, top = (square.size - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            square.dots[(static_cast<size_t>(top + y) * square.size + left) * 4 + x] = picture[static_cast<size_t>(y) * w * 4 + x];
    return true;
}

// Every output dot is the mean of the source dots it covers, weighted by
// their opacity so that the transparent bars do not darken the edge.
Rgba scaled(const Rgba& from, int size) {
    Rgba to;
    to.size = size;
    to.dots.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        const int y0 = y * from.size / size, y1 = (y + 1) * from.size / size;
        for (int x = 0; x < size; ++x) {
            const int x0 = x * from.size / size, x1 = (x + 1) * from.size / size;
            double sum[3] = {0, 0, 0}, alpha = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* d = &from.dots[(static_cast<size_t>(sy) * from.size + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += d[c] * d[3];
                    alpha += d[3];
                }
            uint8_t* out = &to.dots[(static_cast<size_t>(y) * size + x) * 4];
            const double count = static_cast<double>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 3; ++c) out[c] = alpha > 0 ? static_cast<uint8_t>(sum[c] / alpha + 0.5) : 0;
            out[3] = static_cast<uint8_t>(alpha / count + 0.5);
        }
    }
    return to;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon SCREEN.png OUT_PREFIX SIZE...\n");
        return 2;
    }
    Rgba square;
    if (!readSquare(argv[1], square)) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > square.size) {
            std::fprintf(stderr, "make_icon: size %s is not between 1 and %d\n", argv[i], square.size);
            return 2;
        }
        const Rgba icon = scaled(square, size);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(size);
        image.height = static_cast<png_uint_32>(size);
        image.format = PNG_FORMAT_RGBA;
        const std::string out = std::string(argv[2]) + "-" + argv[i] + ".png";
        if (!png_image_write_to_file(&image, out.c_str(), 0, icon.dots.data(), 0, nullptr)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
