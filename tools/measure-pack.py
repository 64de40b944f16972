#!/usr/bin/env python3
"""Times the whole ansiview program opening a large art pack, beside Info-ZIP's
`unzip -p PACK >/dev/null` of the same pack: a pack of MEMBERS deflated art
files (made with `zip`, long names, so that every one gets an alias), then
ROUNDS rounds, each running both once in turn (interleaved, so that both see
the same machine), and the fastest and the median of each.

ansiview runs headless with an empty script: it opens the pack, shows its
menu and ends there with status 124.

Usage: tools/measure-pack.py ANSIVIEW [ANSIVIEW2 ...] [--members N] [--rounds N]
Pin it to a core: taskset -c 12 tools/measure-pack.py build-rel/bin/ansiview
"""

import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time


def make_pack(folder, members):
    random.seed(1994)
    files = os.path.join(folder, "files")
    os.mkdir(files)
    shapes = bytes([176, 177, 178, 219, 220, 223, 32])
    for i in range(members):
        art = bytearray()
        while len(art) < 200 + random.randrange(200):
            art += b"\x1b[1;3%dm" % random.randrange(8) + bytes([random.choice(shapes)]) * random.randrange(1, 12)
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
        raise SystemExit("%s ended with status %d" % (argv[0], status))
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--members", type=int, default=5000)
    parser.add_argument("--rounds", type=int, default=40)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        pack = make_pack(folder, args.members)
        script = os.path.join(folder, "script.txt")
        open(script, "w").close()
        env = dict(os.environ, VANTO_HOST="headless", VANTO_SCRIPT=script, VANTO_CPS="0")
        runs = [("unzip -p", ["unzip", "-p", pack], 0)]
        runs += [(p, [os.path.abspath(p), pack], 124) for p in args.programs]
        times = {name: [] for name, _, _ in runs}
        for _ in range(args.rounds):
            for name, argv, expected in runs:
                times[name].append(timed(argv, env, expected))
        unzip = statistics.median(times["unzip -p"])
        print("%d members, %d bytes, %d rounds" % (args.members, os.path.getsize(pack), args.rounds))
        for name, _, _ in runs:
            t = times[name]
            print("%-40s fastest %6.2f ms  median %6.2f ms  %.2fx unzip" %
                  (name, 1000 * min(t), 1000 * statistics.median(t), statistics.median(t) / unzip))


if __name__ == "__main__":
    main()
