#!/usr/bin/env python3
"""Writes an art file as escape-dense as drawn BBS art, for the viewer's
benchmark: colour changes every few characters (a bright foreground, a
background, a reset), cursor moves over blank stretches, short runs of
code-page-437 shades, blocks and box lines, a word now and then, and CR LF
at the end of every 80-column line. About 58% of its bytes belong to escape
sequences; the figure is checked.

Usage: tools/make_bench_art.py FILE [MEGABYTES]   (default 4)
"""

import random
import sys

ESC = b"\x1b"
SHAPES = bytes([176, 177, 178, 219, 219, 220, 223, 221, 222, 254, 196, 205, 179, 186, 218, 191, 192, 217, 32])
WORDS = [b"VaNtO", b"ansi", b"iCE", b"greets", b"1994", b"by", b"art"]


def colour(r):
    fg, bg = r.randrange(8), r.randrange(8)
    form = r.randrange(6)
    if form == 0:
        return b"[0;1;3%d;4%dm" % (fg, bg)
    if form == 1:
        return b"[1;3%dm" % fg
    if form == 2:
        return b"[3%d;4%dm" % (fg, bg)
    if form == 3:
        return b"[0;3%dm" % fg
    if form == 4:
        return b"[4%dm" % bg
    return b"[3%dm" % fg


def line(r, out):
    """One line of 80 columns; returns the bytes of its sequences."""
    escaped = 0
    column = 0
    while column < 80:
        pick = r.random()
        if pick < 0.08 and column < 70:
            skip = 1 + r.randrange(6)
            sequence = b"[%dC" % skip
            column += skip
        else:
            sequence = colour(r)
        out += ESC + sequence
        escaped += 1 + len(sequence)
        if r.random() < 0.1:
            run = r.choice(WORDS)
        else:
            run = bytes([r.choice(SHAPES)]) * (1 + r.randrange(10))
        run = run[: 80 - column]
        out += run
        column += len(run)
    if r.random() < 0.05:
        out += ESC + b"[A"
        escaped += 3
    out += b"\r\n"
    return escaped


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    size = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) == 3 else 4 << 20
    r = random.Random(1994)
    out = bytearray(ESC + b"[2J")
    escaped = 4
    while len(out) < size:
        escaped += line(r, out)
    share = escaped / len(out)
    if not 0.55 <= share <= 0.61:
        sys.exit("make_bench_art.py: %.1f%% of the bytes are escape sequences, not about 58%%" % (100 * share))
    del out[size:]
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
