#!/usr/bin/env bash
# A sheet's core time a file (user + system CPU seconds of the whole process
# over its files) of two builds side by side: folders of 154 and of 2000
# escape-dense art files (4 to 34 KB) made here, each sheet made on 1, 4 and
# 15 cores (taskset), the two builds taking turns RUNS times (default 5); the
# medians, their ratio (B / A) and the spread of each, and whether both
# builds made the same sheet.
#
#   tools/measure-sheet-cost.sh BIN_DIR_A BIN_DIR_B
#
# CORE_SETS names the core sets (default "0 0-3 0-14"), as taskset takes them.
set -euo pipefail
core_sets=${CORE_SETS:-0 0-3 0-14}
runs=${RUNS:-5}
a=$(cd "$1" && pwd) b=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/vanto-measure-sheet-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import os, random

def art(seed, size):
    r = random.Random(seed)
    shapes = bytes([176, 177, 178, 219, 220, 223, 221, 222, 32, 32, 196, 205, 179, 186])
    out = bytearray(b"\x1b[0m\x1b[2J")
    while len(out) < size:
        column = 0
        while column < 80:
            k = r.randrange(10)
            if k < 4:
                out += b"\x1b[%d;%dm" % (30 + r.randrange(8), 40 + r.randrange(8))
            elif k < 6:
                out += b"\x1b[0;1;%dm" % (30 + r.randrange(8))
            n = min(80 - column, 1 + r.randrange(6))
            out += bytes([shapes[r.randrange(len(shapes))]]) * n
            column += n
        out += b"\r\n"
    return bytes(out[:size])

for count in (154, 2000):
    os.mkdir("F%d" % count)
    for i in range(count):
        with open("F%d/ART%04d.ANS" % (count, i), "wb") as f:
            f.write(art(i, 4000 + (i * 977) % 30000))
PY

# The process's user + system seconds, then its wall seconds (to the
# microsecond: time(1) counts hundredths).
cost() {
    python3 -c 'import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.perf_counter() - start
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.6f %.6f" % (r.ru_utime + r.ru_stime, wall))' "$@"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.0f%%", (hi - lo) / lo * 100 }'; }

for count in 154 2000; do
    for cores in $core_sets; do
        ca=() cb=() wa=() wb=()
        for run in $(seq "$runs"); do
            read -r c w < <(cost taskset -c "$cores" "$a/ansiview" --sheet "a-$run.png" "F$count")
            ca+=("$c") wa+=("$w")
            read -r c w < <(cost taskset -c "$cores" "$b/ansiview" --sheet "b-$run.png" "F$count")
            cb+=("$c") wb+=("$w")
        done
        cmp -s a-1.png b-1.png && same="same sheet" || same="DIFFERENT sheets"
        rm -f a-*.png b-*.png
        ma=$(median "${ca[@]}") mb=$(median "${cb[@]}")
        printf '%4d files, cores %-5s  core ms a file: A %.3f  B %.3f  B/A %.2f  (spread A %s, B %s)' \
            "$count" "$cores" "$(echo "$ma * 1000 / $count" | bc -l)" "$(echo "$mb * 1000 / $count" | bc -l)" \
            "$(echo "$mb / $ma" | bc -l)" "$(spread "${ca[@]}")" "$(spread "${cb[@]}")"
        printf '   wall s: A %.3f  B %.3f  B/A %.2f  %s\n' "$(median "${wa[@]}")" "$(median "${wb[@]}")" \
            "$(echo "$(median "${wb[@]}") / $(median "${wa[@]}")" | bc -l)" "$same"
    done
done
