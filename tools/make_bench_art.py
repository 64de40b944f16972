#!/usr/bin/env python3
"""Writes an art file as a folder of real BBS art joined into one would be,
for the viewer's benchmark: the project's sample art (art/, each file cut at
its SUB, so no description record is read) between pieces of drawn art,
each piece a screen of its own that starts by clearing it, as drawn files
do. The drawn pieces change colours every few characters (a bright
foreground, a background, a reset), move the cursor over blank stretches
and now and then to a row and column, save and restore it, and draw short
runs of code-page-437 shades, blocks and box lines, a word now and then,
with CR LF at the end of every 80-column line. About 53% of the bytes belong
to escape sequences and a clear comes every 8 KB or so; both are checked.

Usage: tools/make_bench_art.py FILE [MEGABYTES [ART_FOLDER]]
       (default 4 MB and the art/ folder beside tools/)
"""

import os
import random
import re
import sys

ESC = b"\x1b"
SUB = b"\x1a"
SHAPES = bytes([176, 177, 178, 219, 219, 220, 223, 221, 222, 254, 196, 205, 179, 186, 218, 191, 192, 217, 32])
WORDS = [b"VaNtO", b"ansi", b"iCE", b"greets", b"1994", b"by", b"art"]
CLEARS = [b"[2J", b"[0m" + ESC + b"[2J", b"[40m" + ESC + b"[2J", b"[2J" + ESC + b"[1;1H"]
SEQUENCE = re.compile(rb"\x1b\[[\x20-\x3f]*[\x40-\x7e]")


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


def line(r, out, row):
    """One line of 80 columns on screen row `row`."""
    column = 0
    if r.random() < 0.03:
        out += ESC + b"[%d;1H" % row
    while column < 80:
        pick = r.random()
        if pick < 0.07 and column < 70:
            skip = 1 + r.randrange(6)
            sequence = b"[%dC" % skip
            column += skip
        elif pick < 0.075:
            sequence = b"[s" + ESC + b"[u"
        else:
            sequence = colour(r)
        out += ESC + sequence
        if r.random() < 0.1:
            run = r.choice(WORDS)
        else:
            run = bytes([r.choice(SHAPES)]) * (1 + r.randrange(12))
        run = run[: 80 - column]
        out += run
        column += len(run)
    if r.random() < 0.04:
        out += ESC + b"[A"
    out += b"\r\n"


def piece(r, out):
    """A drawn screen: a clear, then 10 to 110 lines."""
    out += ESC + r.choice(CLEARS)
    for row in range(2, 2 + 10 + r.randrange(100)):
        line(r, out, min(row, 99))


def sample_art(folder):
    """The sample art's files, each up to its SUB."""
    pieces = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            pieces.append(f.read().split(SUB, 1)[0])
    return pieces


def main():
    if not 2 <= len(sys.argv) <= 4:
        sys.exit(__doc__)
    size = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) >= 3 else 4 << 20
    folder = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")
    samples = sample_art(folder)
    r = random.Random(1994)
    out = bytearray()
    while len(out) < size:
        for sample in samples:
            out += sample
            for _ in range(3):
                piece(r, out)
    del out[size:]
    escaped = sum(len(m) for m in SEQUENCE.findall(out))
    share = escaped / len(out)
    if not 0.50 <= share <= 0.56:
        sys.exit("make_bench_art.py: %.1f%% of the bytes are escape sequences, not about 53%%" % (100 * share))
    clears = out.count(b"[2J")
    if not 4096 <= len(out) / clears <= 16384:
        sys.exit("make_bench_art.py: a clear every %d bytes, not every 8 KB or so" % (len(out) / clears))
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
