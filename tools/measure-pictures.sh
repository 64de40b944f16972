#!/usr/bin/env bash
# Measures ansiview's pictures side by side with ansilove and with
# themselves, on art made here:
#
#   --tall of a 1 MB escape-dense file (colours, cursor moves, CP437 blocks)
#   against `ansilove -b 9` on the same file: seconds and peak memory;
#   --sheet of a 200-file pack, and of a folder of the same files, on 4 cores
#   and on 1 (taskset), and 200 single --export runs one after another.
#
#   tools/measure-pictures.sh [BIN_DIR]     (default: build/bin)
#
# ONE_CORE and FOUR_CORES name the cores (default 0 and 0-3); each sheet is
# made RUNS times (default 5), the 1-core and 4-core runs taking turns, each
# into a fresh file, and the median is shown.
set -euo pipefail
one_core=${ONE_CORE:-0}
four_cores=${FOUR_CORES:-0-3}
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
work=$(mktemp -d /tmp/vanto-measure-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import os, random, zipfile

def art(seed, size):
    r = random.Random(seed)
    shapes = bytes([176, 177, 178, 219, 220, 223, 221, 222, 32, 32, 196, 205, 179, 186])
    words = [b"VaNtO", b"ansi", b"kit", b"1994", b"greets"]
    out = bytearray(b"\x1b[0m\x1b[2J")
    while len(out) < size:
        column = 0
        while column < 80:
            k = r.randrange(10)
            if k < 4:
                out += b"\x1b[%d;%dm" % (30 + r.randrange(8), 40 + r.randrange(8))
            elif k < 6:
                out += b"\x1b[0;1;%dm" % (30 + r.randrange(8))
            elif k < 7:
                out += b"\x1b[%dm" % (30 + r.randrange(8))
            elif k < 8 and column < 75:
                n = 1 + r.randrange(4)
                out += b"\x1b[%dC" % n
                column += n
                continue
            n = min(80 - column, 1 + r.randrange(6))
            if r.randrange(8) == 0:
                word = words[r.randrange(len(words))][: 80 - column]
                out += word
                column += len(word)
            else:
                out += bytes([shapes[r.randrange(len(shapes))]]) * n
                column += n
        out += b"\r\n"
    return bytes(out[:size])

open("BIG.ANS", "wb").write(art(1994, 1 << 20))
for pack, smallest, spread in (("SMALL.ZIP", 8000, 40000), ("LARGE.ZIP", 40000, 120000)):
    with zipfile.ZipFile(pack, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(200):
            z.writestr("ART%03d.ANS" % i, art(i, smallest + (i * 977) % spread))
zipfile.ZipFile("SMALL.ZIP").extractall("SMALL")
PY

seconds() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }

echo "1 MB file, the whole of it in one picture (seconds, peak KB):"
read -r t m < <(seconds ansilove -b 9 -o ansilove.png BIG.ANS)
echo "  ansilove -b 9        $t s  $m KB   $(file -b ansilove.png | cut -d, -f2)"
read -r t2 m2 < <(seconds "$bin/ansiview" --export tall.png --tall BIG.ANS)
echo "  ansiview --tall      $t2 s  $m2 KB   $(file -b tall.png | cut -d, -f2)"
echo "  ratio                time $(echo "scale=2; $t2 / $t" | bc)  memory $(echo "scale=2; $m2 / $m" | bc)"

# Bash's own clock: a `date` run at either end would add the start of a
# process to every time, the same few milliseconds on 1 core and on 4.
elapsed() {
    local start=$EPOCHREALTIME end
    "$@"
    end=$EPOCHREALTIME
    echo "$end - $start" | bc
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for pack in SMALL.ZIP LARGE.ZIP SMALL; do
    if [ -d "$pack" ]; then
        echo "A sheet of a 200-file folder, $pack ($(du -sk "$pack" | cut -f1) KB):"
        member() { echo "$pack/ART$1.ANS"; }
    else
        echo "A sheet of a 200-file pack, $pack ($(du -k "$pack" | cut -f1) KB packed):"
        member() { echo "$pack:ART$1.ANS"; }
    fi
    ones=() fours=()
    for run in $(seq "$runs"); do
        ones+=("$(elapsed taskset -c "$one_core" "$bin/ansiview" --sheet "one-core-$run.png" "$pack")")
        fours+=("$(elapsed taskset -c "$four_cores" "$bin/ansiview" --sheet "four-cores-$run.png" "$pack")")
    done
    one=$(median "${ones[@]}")
    four=$(median "${fours[@]}")
    start=$(date +%s.%N)
    for i in $(seq -f "%03g" 0 199); do
        taskset -c "$one_core" "$bin/ansiview" --export single.png "$(member "$i")"
    done
    singles=$(echo "$(date +%s.%N) - $start" | bc)
    cmp -s one-core-1.png four-cores-1.png && same="the same picture" || same="DIFFERENT pictures"
    rm -f one-core-*.png four-cores-*.png
    echo "  1 core               $one s   (median of $runs)"
    echo "  4 cores              $four s   ($same; speed-up $(echo "scale=2; $one / $four" | bc))"
    echo "  200 exports, 1 core  $singles s   (/4 = $(echo "scale=2; $singles / 4" | bc) s;" \
         "the 4-core sheet takes $(echo "scale=2; $four * 4 / $singles" | bc) of that)"
done
