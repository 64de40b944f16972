#!/usr/bin/env python3
"""Times `ansiview --info --json PACK` beside `ansiview PACK` to its menu and
out (headless, an empty script: status 124), on one pack of MEMBERS deflated
art files, three in four with a SAUCE record (some with comments). ROUNDS
rounds, each running both once in turn, so that both see the same machine;
the fastest and the median of each, and the ratio of the medians.

Usage: tools/measure-info.py ANSIVIEW [--members N] [--rounds N]
Pin it to a core: taskset -c 12 tools/measure-info.py build/bin/ansiview
"""

import argparse
import os
import random
import statistics
import struct
import subprocess
import tempfile
import time


def record(i):
    comments = [b"comment line %d" % n for n in range(i % 4)]
    block = b"COMNT" + b"".join(c.ljust(64) for c in comments) if comments else b""
    return block + (b"SAUCE00" + (b"Piece %d" % i).ljust(35) + (b"artist%d" % (i % 7)).ljust(20) +
                    b"group".ljust(20) + b"19960102" +
                    struct.pack("<IBBHHHHBB", 0, 1, 1, 80, 25, 0, 0, len(comments), 1) + b"IBM VGA".ljust(22, b"\0"))


def make_pack(folder, members):
    random.seed(1996)
    files = os.path.join(folder, "files")
    os.mkdir(files)
    shapes = bytes([176, 177, 178, 219, 220, 223, 32])
    for i in range(members):
        art = bytearray()
        while len(art) < 2000 + random.randrange(8000):
            art += b"\x1b[1;3%dm" % random.randrange(8) + bytes([random.choice(shapes)]) * random.randrange(1, 12)
        if i % 4:
            art += b"\x1a" + record(i)
        with open(os.path.join(files, "art_general_%04d.ans" % i), "wb") as out:
            out.write(art)
    pack = os.path.join(folder, "pack.zip")
    subprocess.run(["zip", "-q", "-j", "-r", pack, files], check=True)
    return pack


def timed(argv, env, expected):
    start = time.perf_counter()
    status = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
    if status != expected:
        raise SystemExit("%s ended with status %d" % (" ".join(argv), status))
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--members", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=20)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory() as folder:
        pack = make_pack(folder, args.members)
        script = os.path.join(folder, "script.txt")
        open(script, "w").close()
        env = dict(os.environ, VANTO_HOST="headless", VANTO_SCRIPT=script, VANTO_CPS="0")
        runs = [("listing (ansiview PACK)", [program, pack], 124),
                ("--info --json PACK", [program, "--info", "--json", pack], 0)]
        times = {name: [] for name, _, _ in runs}
        for _ in range(args.rounds):
            for name, argv, expected in runs:
                times[name].append(timed(argv, env, expected))
        print("%d members, %d bytes, %d rounds" % (args.members, os.path.getsize(pack), args.rounds))
        for name, _, _ in runs:
            t = times[name]
            print("%-26s fastest %7.2f ms  median %7.2f ms  spread %4.1f%%" %
                  (name, 1000 * min(t), 1000 * statistics.median(t), 100 * (max(t) - min(t)) / statistics.median(t)))
        listing, info = (statistics.median(times[name]) for name, _, _ in runs)
        print("--info --json / listing: %.2fx (medians), %.2fx (fastest)" %
              (info / listing, min(times[runs[1][0]]) / min(times[runs[0][0]])))


if __name__ == "__main__":
    main()
