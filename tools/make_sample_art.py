#!/usr/bin/env python3
"""Writes the project's own sample art into art/: small code-page-437 files
with ANSI escape sequences that show what the viewer does in every mode.

    BARS.ANS    colour bars: the 16 foregrounds over the 8 backgrounds
    SHADES.ANS  light, medium and dark shades and blocks in every colour
    BOXES.ANS   single and double box lines, joints and a framed text
    LOGO.ANS    a block-letter logo placed with cursor sequences, followed by
                a SUB and a description record that is never shown
    WIDE.ANS    lines of exactly 80 columns, with and without CR LF
    LONG.ANS    700 numbered lines: scrolls the text modes and fills five
                strips of the 640x480 mode
    KIT.LIT     a literature file: plain text with a few colours

The sequences are written as this viewer reads them: one foreground and one
background per sequence, a "0" first to end bold.

Usage: tools/make_sample_art.py [folder]   (default: art/ beside tools/)
       tools/make_sample_art.py --check [folder]   each file of the folder
           that is not what this script writes is named; status 1 then
"""

import os
import sys

ESC = b"\x1b"
CRLF = b"\r\n"
SUB = b"\x1a"

LIGHT, MEDIUM, DARK, FULL = 176, 177, 178, 219
LOWER, UPPER, LEFT, RIGHT = 220, 223, 221, 222

# Screen attribute 0..7 -> the ANSI colour digit that gives it.
ANSI_DIGIT = {0: 0, 1: 4, 2: 2, 3: 6, 4: 1, 5: 5, 6: 3, 7: 7}


def sgr(fg, bg=0):
    """Foreground 0..15 (8..15 bright) over background 0..7."""
    bold = "1;" if fg >= 8 else ""
    return ESC + f"[0;{bold}3{ANSI_DIGIT[fg & 7]};4{ANSI_DIGIT[bg]}m".encode()


def at(row, column):
    return ESC + f"[{row};{column}H".encode()


def clear():
    return ESC + b"[2J"


def chars(*codes):
    return bytes(codes)


def text(s):
    return s.encode("cp437")


def bars():
    out = bytearray(clear())
    out += sgr(15) + text("  VaNtO colour bars: foregrounds 0..15 over backgrounds 0..7") + CRLF + CRLF
    for bg in range(8):
        out += sgr(7) + text(f" bg {bg} ")
        for fg in range(16):
            out += sgr(fg, bg) + chars(FULL, FULL) + text(f"{fg:X}") + chars(LOWER)
        out += sgr(7) + CRLF
    out += CRLF
    for fg in range(8):
        for colour in (fg, fg + 8):
            out += sgr(colour) + text(f"  colour {colour:2} ") + chars(*([FULL] * 24))
        out += sgr(7) + CRLF
    return bytes(out)


def shades():
    out = bytearray(clear())
    out += sgr(15) + text("  Shades and blocks: light, medium, dark, full, half blocks") + CRLF + CRLF
    for fg in range(1, 16):
        bg = 0 if fg >= 8 else (fg + 3) % 8
        out += sgr(7) + text(f" {fg:2}/{bg} ")
        for code in (LIGHT, MEDIUM, DARK, FULL, LOWER, UPPER, LEFT, RIGHT):
            out += sgr(fg, bg) + chars(*([code] * 8))
        out += sgr(7) + CRLF
    out += CRLF
    # A ramp from dark to bright, as art is shaded.
    ramp = [(1, LIGHT), (1, MEDIUM), (1, DARK), (1, FULL), (9, LIGHT), (9, MEDIUM), (9, DARK), (9, FULL),
            (11, DARK), (15, FULL)]
    for _ in range(3):
        out += text("  ")
        for fg, code in ramp + ramp[::-1]:
            out += sgr(fg, 1 if fg != 1 else 0) + chars(code, code, code)
        out += sgr(7) + CRLF
    return bytes(out)


def boxes():
    out = bytearray(clear())
    out += sgr(15) + text("  Box lines") + CRLF + CRLF

    def frame(width, height, corners, horizontal, vertical, colour, label):
        tl, tr, bl, br = corners
        lines = [chars(tl) + chars(*([horizontal] * (width - 2))) + chars(tr)]
        inner = label.center(width - 2)
        for i in range(height - 2):
            body = text(inner) if i == (height - 2) // 2 else text(" " * (width - 2))
            lines.append(chars(vertical) + body + chars(vertical))
        lines.append(chars(bl) + chars(*([horizontal] * (width - 2))) + chars(br))
        return [sgr(colour, 0) + line for line in lines]

    single = frame(30, 7, (218, 191, 192, 217), 196, 179, 11, "single lines")
    double = frame(30, 7, (201, 187, 200, 188), 205, 186, 14, "double lines")
    for a, b in zip(single, double):
        out += text("  ") + a + text("    ") + b + CRLF
    out += CRLF
    # A table with every kind of joint.
    out += sgr(10) + text("  ") + chars(218, *([196] * 8), 194, *([196] * 8), 191) + CRLF
    out += text("  ") + chars(179) + text(" name   ") + chars(179) + text(" group  ") + chars(179) + CRLF
    out += text("  ") + chars(195, *([196] * 8), 197, *([196] * 8), 180) + CRLF
    out += text("  ") + chars(179) + text(" tovrek ") + chars(179) + text(" vanto  ") + chars(179) + CRLF
    out += text("  ") + chars(192, *([196] * 8), 193, *([196] * 8), 217) + CRLF
    out += CRLF
    out += sgr(13) + text("  ") + chars(201, *([205] * 8), 203, *([205] * 8), 187) + CRLF
    out += text("  ") + chars(204, *([205] * 8), 206, *([205] * 8), 185) + CRLF
    out += text("  ") + chars(200, *([205] * 8), 202, *([205] * 8), 188) + sgr(7) + CRLF
    return bytes(out)


# Block letters, 7 rows: "#" full block, "^" upper half, "_" lower half.
LETTERS = {
    "V": ["##    ##", "##    ##", "##    ##", "_##  ##_", " ##  ## ", "  ####  ", "   ^^   "],
    "A": ["        ", "        ", " _####_ ", "     ## ", " ###### ", "##   ## ", " ####^##"],
    "N": ["###   ##", "####  ##", "## ## ##", "##  ####", "##   ###", "##    ##", "##    ##"],
    "T": ["        ", "  ##    ", "######  ", "  ##    ", "  ##    ", "  ## _  ", "   ^^   "],
    "O": [" _####_ ", "##^  ^##", "##    ##", "##    ##", "##    ##", "##_  _##", " ^####^ "],
}


def logo():
    out = bytearray(clear())
    word = "VANTO"
    colours = [9, 11, 15, 11, 9]
    shade_for_row = [FULL, FULL, FULL, DARK, DARK, MEDIUM, LIGHT]
    top = 4
    for row in range(7):
        out += at(top + row, 12)
        for index, letter in enumerate(word):
            for ch in LETTERS[letter][row]:
                if ch == "#":
                    out += sgr(colours[index], 0) + chars(shade_for_row[row])
                elif ch == "^":
                    out += sgr(colours[index], 0) + chars(UPPER)
                elif ch == "_":
                    out += sgr(colours[index], 0) + chars(LOWER)
                else:
                    out += sgr(7, 0) + b" "
            out += b"  "
    # A shaded floor under the letters.
    out += at(top + 8, 10)
    for i in range(54):
        out += sgr(1 if i % 9 else 9, 0) + chars([LIGHT, MEDIUM, DARK][i % 3])
    # Saved and restored positions: the caption, then back for its shadow line.
    out += at(top + 10, 20) + ESC + b"[s" + sgr(14) + text("-=[ the VaNtO release kit ]=-")
    out += ESC + b"[u" + ESC + b"[1B" + sgr(8) + text("-=[ ansi / vga / literature ]=-")
    out += at(top + 13, 1) + sgr(7) + CRLF
    # What follows the SUB is a description record that no viewer shows.
    out += SUB + b"SAUCE00VaNtO logo                      TOVREK" + b" " * 40
    return bytes(out)


def wide():
    out = bytearray(clear())
    out += sgr(15) + text("Lines of exactly 80 columns. Each is followed by CR LF, so an empty line") + CRLF
    out += text("follows each (the wrap and the CR each advance a row):") + CRLF
    for colour in (12, 14, 10):
        line = "".join(str(i % 10) for i in range(1, 81))
        out += sgr(colour) + text(line) + CRLF
    out += sgr(15) + text("The same lines without line ends run on, one under the other:") + CRLF
    for colour in (9, 11, 13):
        out += sgr(colour, 1) + chars(*([DARK] * 40)) + sgr(colour) + chars(*([FULL] * 40))
    out += sgr(7) + CRLF
    return bytes(out)


def long_file():
    out = bytearray(clear())
    colours = [1, 9, 11, 15, 11, 9]
    for n in range(1, 701):
        colour = colours[(n // 4) % len(colours)]
        bar = (n * 7) % 60 + 1
        out += sgr(7) + text(f"{n:4} ") + sgr(colour) + chars(*([FULL] * bar))
        out += sgr(colour, 0) + chars(DARK, MEDIUM, LIGHT) + sgr(8) + text(f" line {n}") + CRLF
    return bytes(out)


def literature():
    lines = [
        (15, "THE VaNtO RELEASE KIT"),
        (7, ""),
        (7, "This kit holds the group's viewer and its application form. The viewer"),
        (7, "lists the ANS and LIT files of the folder it starts in and shows them in"),
        (7, "one of four screen modes: 80x25 text, 80x43/50 text, the 640x480 strips"),
        (7, "and the 320x200 overview."),
        (7, ""),
        (11, "Keys in the viewer"),
        (7, "  arrows   move the highlight     Enter   show the file"),
        (7, "  S        next screen mode       E       type an extension"),
        (7, "  A, L     list ANS or LIT files  ESC     leave"),
        (7, ""),
        (7, "While a file is shown, any key pauses, the next key goes on, and ESC"),
        (7, "stops at once."),
        (7, ""),
        (10, "-- TOVREK"),
    ]
    out = bytearray()
    for colour, line in lines:
        out += sgr(colour) + text(line) + CRLF
    return bytes(out)


FILES = {
    "BARS.ANS": bars,
    "SHADES.ANS": shades,
    "BOXES.ANS": boxes,
    "LOGO.ANS": logo,
    "WIDE.ANS": wide,
    "LONG.ANS": long_file,
    "KIT.LIT": literature,
}


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    folder = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "art")
    if check:
        stale = []
        for name, make in FILES.items():
            path = os.path.join(folder, name)
            if not os.path.exists(path) or open(path, "rb").read() != make():
                stale.append(name)
        for name in stale:
            print(f"{os.path.join(folder, name)}: not what tools/make_sample_art.py writes")
        return 1 if stale else 0
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
