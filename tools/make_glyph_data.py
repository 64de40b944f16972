#!/usr/bin/env python3
"""Writes the glyph data of the virtual PC as C++ source, from Debian's fonts.

Bitmap fonts (PSF version 1 console fonts), in code-page-437 order:
  --vga8x16  an 8x16 font with a Unicode table (console-data's default8x16);
             every CP437 code is looked up through that table, so the file's
             own glyph order does not matter.
  --vga8x8   an 8x8 font in code-page-865 order without a table (console-data's
             cp865-8x8); CP865 differs from CP437 only at 0x9B, 0x9D and 0xAF.
  --vga8x8-extra  an 8x8 font with a Unicode table (console-setup-linux's
             Uni2-VGA8) that supplies the three CP437 shapes cp865 lacks.

Stroked fonts (Hershey fonts in James Hurt's .jhf format, hershey-fonts-data):
  --triplex, --small  the glyphs of ASCII 32..126.

Outputs: --source (the definitions) and --header (the stroke-data types that
platform/services/stroked_fonts.cpp reads). Uses the standard library only.
"""

import argparse
import gzip
import struct
import sys

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE512 = 0x01
PSF1_MODEHASTAB = 0x02
PSF1_SEPARATOR = 0xFFFF
PSF1_STARTSEQ = 0xFFFE

# Code page 437: codes 0x01..0x1F and 0x7F are pictures on the PC's screen,
# not control characters. Code 0x00 is blank.
CP437_LOW = [
    None, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]

# The three positions where code page 865 has other characters than 437:
# CP437 code -> the Unicode character it shows (cent, yen, right guillemet).
CP865_DIFFERENCES = {0x9B: 0x00A2, 0x9D: 0x00A5, 0xAF: 0x00BB}

FIRST_STROKED = 32
LAST_STROKED = 126
PEN_UP = -128  # x of a point that lifts the pen


def cp437_unicode(code):
    """The Unicode character shown for a CP437 code, None for the blank NUL."""
    if code < 0x20:
        return CP437_LOW[code]
    if code == 0x7F:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


class Psf1Font:
    def __init__(self, path):
        with gzip.open(path, "rb") as f:
            data = f.read()
        if data[:2] != PSF1_MAGIC:
            sys.exit(f"{path}: not a PSF version 1 font")
        mode, self.height = data[2], data[3]
        count = 512 if mode & PSF1_MODE512 else 256
        start = 4
        self.glyphs = [data[start + i * self.height:start + (i + 1) * self.height] for i in range(count)]
        self.by_unicode = {}
        if mode & PSF1_MODEHASTAB:
            self._read_unicode_table(data, start + count * self.height, count)

    def _read_unicode_table(self, data, pos, count):
        glyph = 0
        in_sequence = False
        while glyph < count and pos + 2 <= len(data):
            (value,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if value == PSF1_SEPARATOR:
                glyph += 1
                in_sequence = False
            elif value == PSF1_STARTSEQ:
                in_sequence = True  # combining sequences are not single characters
            elif not in_sequence:
                self.by_unicode.setdefault(value, glyph)

    def glyph_for(self, unicode, path):
        if unicode not in self.by_unicode:
            sys.exit(f"{path}: no glyph for U+{unicode:04X}")
        return self.glyphs[self.by_unicode[unicode]]


def vga8x16_table(path):
    font = Psf1Font(path)
    if font.height != 16:
        sys.exit(f"{path}: expected 16 rows, found {font.height}")
    if not font.by_unicode:
        sys.exit(f"{path}: has no Unicode table")
    blank = bytes(16)
    return [blank if cp437_unicode(c) is None else font.glyph_for(cp437_unicode(c), path) for c in range(256)]


def vga8x8_table(cp865_path, extra_path):
    base = Psf1Font(cp865_path)
    extra = Psf1Font(extra_path)
    for font, path in ((base, cp865_path), (extra, extra_path)):
        if font.height != 8:
            sys.exit(f"{path}: expected 8 rows, found {font.height}")
    if not extra.by_unicode:
        sys.exit(f"{extra_path}: has no Unicode table")
    table = list(base.glyphs[:256])
    for code, unicode in CP865_DIFFERENCES.items():
        table[code] = extra.glyph_for(unicode, extra_path)
    return table


def read_jhf(path):
    """The glyphs of ASCII 32..126 as (left, right, points), points being
    (x, y) pairs in font units relative to the glyph's centre, y downwards,
    with (PEN_UP, 0) between strokes."""
    with open(path, encoding="ascii") as f:
        records = []
        pending = ""
        for line in f:
            line = line.rstrip("\r\n")
            if not line:
                continue
            # A record may be wrapped over several lines; its vertex count
            # tells where it ends.
            pending += line
            count = int(pending[5:8])
            if len(pending) - 8 < 2 * count:
                continue
            records.append((pending[8:8 + 2 * count]))
            pending = ""
    wanted = LAST_STROKED - FIRST_STROKED + 1
    if len(records) < wanted:
        sys.exit(f"{path}: {len(records)} glyphs, expected at least {wanted}")
    glyphs = []
    for body in records[:wanted]:
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        points = []
        for i in range(2, len(body), 2):
            pair = body[i:i + 2]
            if pair == " R":
                points.append((PEN_UP, 0))
            else:
                points.append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        glyphs.append((left, right, points))
    return glyphs


def bitmap_array(name, table, rows):
    out = [f"const uint8_t {name}[256][{rows}] = {{"]
    for code, glyph in enumerate(table):
        out.append("    {" + ", ".join(f"0x{b:02X}" for b in glyph) + f"}},  // 0x{code:02X}")
    out.append("};")
    return out


def stroke_arrays(name, glyphs):
    all_points = []
    index = []
    for left, right, points in glyphs:
        index.append((left, right, len(all_points), len(points)))
        all_points.extend(points)
    out = [f"const StrokePoint k{name}Points[{len(all_points)}] = {{"]
    for i in range(0, len(all_points), 8):
        out.append("    " + " ".join(f"{{{x}, {y}}}," for x, y in all_points[i:i + 8]))
    out.append("};")
    out.append(f"const StrokeGlyph k{name}Glyphs[{len(index)}] = {{")
    for code, (left, right, first, count) in enumerate(index, FIRST_STROKED):
        out.append(f"    {{{left}, {right}, {first}, {count}}},  // '{chr(code)}'")
    out.append("};")
    return out


HEADER = """\
// Generated by tools/make_glyph_data.py; do not edit.
// The stroke data of the Triplex and Small fonts (Hershey fonts).
#pragma once

#include <cstdint>

namespace platform::stroke_data {

// Font units: x to the right from the glyph's centre, y downwards; capitals
// reach from y -12 to the baseline at y 9.
constexpr int8_t kPenUp = %(pen_up)d;  // a point with this x lifts the pen
constexpr int kFirstCode = %(first)d;
constexpr int kLastCode = %(last)d;

struct StrokePoint {
    int8_t x, y;
};

struct StrokeGlyph {
    int8_t left, right;  // the advance is right - left
    uint16_t first;      // index of the first point
    uint16_t count;      // number of points, pen-ups included
};

struct StrokeFontData {
    const StrokeGlyph* glyphs;  // kFirstCode..kLastCode
    const StrokePoint* points;
};

extern const StrokeFontData kTriplexFont;
extern const StrokeFontData kSmallFont;

}  // namespace platform::stroke_data
"""

ACKNOWLEDGEMENT = """\
// The stroked glyphs are Hershey fonts:
//  - The Hershey Fonts were originally created by Dr. A. V. Hershey while
//    working at the U. S. National Bureau of Standards.
//  - The format of the Font data in this distribution was originally created
//    by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica,
//    MA 01821 (mit-eddie!ci-dandelion!hurt)."""


def write_source(args):
    vga16 = vga8x16_table(args.vga8x16)
    vga8 = vga8x8_table(args.vga8x8, args.vga8x8_extra)
    triplex = read_jhf(args.triplex)
    small = read_jhf(args.small)
    lines = [
        "// Generated by tools/make_glyph_data.py; do not edit.",
        f"// 8x16 glyphs: {args.vga8x16}",
        f"// 8x8 glyphs: {args.vga8x8}, with 0x9B, 0x9D, 0xAF from {args.vga8x8_extra}",
        f"// Triplex: {args.triplex}; Small: {args.small}",
        ACKNOWLEDGEMENT,
        "#include <cstdint>",
        "",
        '#include "platform/devices/glyphs.h"',
        f'#include "{args.header_include}"',
        "",
        "namespace platform::glyphs {",
        "namespace {",
    ]
    lines += bitmap_array("kVga8x16", vga16, 16)
    lines += bitmap_array("kVga8x8", vga8, 8)
    lines += [
        "}  // namespace",
        "",
        "const uint8_t* Vga8x16(uint8_t code) { return kVga8x16[code]; }",
        "const uint8_t* Vga8x8(uint8_t code) { return kVga8x8[code]; }",
        "",
        "}  // namespace platform::glyphs",
        "",
        "namespace platform::stroke_data {",
        "namespace {",
    ]
    lines += stroke_arrays("Triplex", triplex)
    lines += stroke_arrays("Small", small)
    lines += [
        "}  // namespace",
        "",
        "const StrokeFontData kTriplexFont = {kTriplexGlyphs, kTriplexPoints};",
        "const StrokeFontData kSmallFont = {kSmallGlyphs, kSmallPoints};",
        "",
        "}  // namespace platform::stroke_data",
        "",
    ]
    with open(args.source, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    with open(args.header, "w", encoding="ascii") as f:
        f.write(HEADER % {"pen_up": PEN_UP, "first": FIRST_STROKED, "last": LAST_STROKED})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--vga8x16", "--vga8x8", "--vga8x8-extra", "--triplex", "--small", "--source", "--header"):
        parser.add_argument(option, required=True)
    parser.add_argument("--header-include", required=True, help="how the source includes the header")
    write_source(parser.parse_args())


if __name__ == "__main__":
    main()
