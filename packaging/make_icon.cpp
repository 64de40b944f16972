// Makes a program's icons. From a PNG of its screen, for the sizes that show
// a screen: the picture is centred on a transparent square and scaled down
// by averaging. For the small sizes, where a screen scaled down is a grey
// smudge, an emblem drawn dot by dot for the size in the programs' own
// colours: a big blue V on the viewer's dark panel over a row of ANSI
// colours, or on joinform's light form over its four coloured lines.
//
//   make_icon SCREEN.png OUT_PREFIX SIZE...              writes OUT_PREFIX-SIZE.png
//   make_icon --emblem ansiview|joinform OUT_PREFIX SIZE...
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The colours of the programs' screens (the VGA's 16 of text mode).
struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kDarkGrey{0x55, 0x55, 0x55}, kLightGrey{0xAA, 0xAA, 0xAA}, kWhite{0xFF, 0xFF, 0xFF},
    kBlue{0x00, 0x00, 0xAA}, kLightBlue{0x55, 0x55, 0xFF}, kLightGreen{0x55, 0xFF, 0x55},
    kLightCyan{0x55, 0xFF, 0xFF}, kLightRed{0xFF, 0x55, 0x55}, kYellow{0xFF, 0xFF, 0x55},
    kLightMagenta{0xFF, 0x55, 0xFF};

class Canvas {
public:
    explicit Canvas(int size) { icon_.size = size, icon_.dots.assign(static_cast<size_t>(size) * size * 4, 0); }
    int size() const { return icon_.size; }
    void dot(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= icon_.size || y >= icon_.size) return;
        uint8_t* d = &icon_.dots[(static_cast<size_t>(y) * icon_.size + x) * 4];
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
    }
    void box(int x, int y, int w, int h, Colour c) {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column) dot(column, row, c);
    }
    // A filled square with its corners cut, framed by `edge` dots of `rim`.
    void panel(Colour fill, Colour rim, int edge) {
        const int n = icon_.size;
        box(1, 0, n - 2, n, rim);
        box(0, 1, n, n - 2, rim);
        box(edge, edge, n - 2 * edge, n - 2 * edge, fill);
    }
    // A V of strokes `thick` dots wide from (left, top) and (right, top) to
    // the middle of row `bottom`, with its shadow one dot right and down.
    void vee(int left, int right, int top, int bottom, int thick, Colour face, Colour shadow) {
        for (int pass = 0; pass < 2; ++pass) {
            const int shift = pass == 0 ? 1 : 0;
            const Colour c = pass == 0 ? shadow : face;
            for (int y = top; y <= bottom; ++y) {
                // The strokes' left edges at this row, falling to the middle.
                const double t = bottom == top ? 1 : static_cast<double>(y - top) / (bottom - top);
                const double middle = (left + right + 1 - thick) / 2.0;
                const int a = static_cast<int>(left + t * (middle - left) + 0.5);
                const int b = static_cast<int>(right + 1 - thick - t * (right + 1 - thick - middle) + 0.5);
                for (int k = 0; k < thick; ++k) {
                    dot(a + k + shift, y + shift, c);
                    dot(b + k + shift, y + shift, c);
                }
            }
        }
    }
    const Rgba& icon() const { return icon_; }

private:
    Rgba icon_;
};

// The viewer: its dark panel in the light frame, the V, a row of colours.
Rgba viewerEmblem(int n) {
    Canvas c(n);
    const int u = n / 16 > 0 ? n / 16 : 1;  // one dot at 16, two at 32
    c.panel(kDarkGrey, kLightGrey, u);
    c.vee(2 * u, n - 3 * u, 2 * u, n - 6 * u, 3 * u, kLightBlue, kBlue);
    const Colour row[] = {kLightRed, kYellow, kLightGreen, kLightCyan, kLightMagenta, kWhite};
    const int cell = (n - 4 * u) / 6, left = (n - 6 * cell) / 2;
    for (int i = 0; i < 6; ++i) c.box(left + i * cell, n - 4 * u, cell, 2 * u, row[i]);
    return c.icon();
}

// joinform: the light form with a dark edge, the V, the positions' lines.
Rgba formEmblem(int n) {
    Canvas c(n);
    const int u = n / 16 > 0 ? n / 16 : 1;
    c.panel(kLightGrey, kDarkGrey, u);
    c.vee(3 * u, n - 4 * u, 2 * u, 6 * u, 2 * u, kLightBlue, kBlue);
    const Colour lines[] = {kLightGreen, kLightCyan, kLightRed, kYellow};
    for (int i = 0; i < 4; ++i) c.box(3 * u, (8 + 2 * i) * u, n - 6 * u, u, lines[i]);
    return c.icon();
}

bool writeIcon(const Rgba& icon, const std::string& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, out.c_str(), 0, icon.dots.data(), 0, nullptr)) return true;
    std::fprintf(stderr, "make_icon: cannot write %s\n", out.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon SCREEN.png OUT_PREFIX SIZE...\n"
                             "       make_icon --emblem ansiview|joinform OUT_PREFIX SIZE...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--emblem") == 0) {
        const std::string program = argv[2];
        if (program != "ansiview" && program != "joinform") {
            std::fprintf(stderr, "make_icon: no emblem for %s\n", argv[2]);
            return 2;
        }
        for (int i = 4; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (size < 16 || size > 64) {
                std::fprintf(stderr, "make_icon: an emblem is drawn from 16 to 64 dots, not %s\n", argv[i]);
                return 2;
            }
            const Rgba icon = program == "ansiview" ? viewerEmblem(size) : formEmblem(size);
            if (!writeIcon(icon, std::string(argv[3]) + "-" + argv[i] + ".png")) return 1;
        }
        return 0;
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
        if (!writeIcon(scaled(square, size), std::string(argv[2]) + "-" + argv[i] + ".png")) return 1;
    }
    return 0;
}
