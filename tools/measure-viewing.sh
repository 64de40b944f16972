#!/usr/bin/env bash
# Times whole ansiview processes reading a big art file to its end, in each
# screen mode and with --tall, beside ansilove (the peer renderer) on the
# same file, with one or two builds taking turns; peak memory too.
#
#   tools/measure-viewing.sh ART MEGABYTES BIN_DIR [BIN_DIR_B]
#
# The file is ART (view_bench's build/bench/REAL.ANS, say) joined to itself
# up to MEGABYTES, made in a folder of /tmp and deleted at the end. CORE pins
# every run to one core (default 0); RUNS (default 5) turns are taken and
# the median of each is shown, with its ratio to ansilove's.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
art=$1 megabytes=$2
shift 2
bins=()
for b in "$@"; do bins+=("$(cd "$b" && pwd)"); done
core=${CORE:-0}
runs=${RUNS:-5}
work=$(mktemp -d /tmp/measure-viewing-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$art" "$work/BIG.ANS" "$megabytes" <<'PY'
import sys
piece = open(sys.argv[1], "rb").read().split(b"\x1a", 1)[0]
size = int(float(sys.argv[3]) * 1024 * 1024)
with open(sys.argv[2], "wb") as out:
    written = 0
    while written < size:
        part = piece[: size - written]
        out.write(part)
        written += len(part)
PY
cd "$work"
# One run: "seconds peak-KB", the seconds by bash's own clock (time's are
# hundredths).
run() {
    local start=$EPOCHREALTIME m
    m=$(/usr/bin/time -f "%M" taskset -c "$core" "$@" 2>&1 >/dev/null | tail -1)
    echo "$(echo "$EPOCHREALTIME - $start" | bc) $m"
}
declare -A times memory
for ((i = 0; i < runs; i++)); do
    read -r t m < <(run ansilove -o ansilove.png BIG.ANS)
    times[ansilove]+="$t " memory[ansilove]=$m
    for b in "${!bins[@]}"; do
        for mode in 80x25 80x50 640x480 320x200 tall; do
            if [ $mode = tall ]; then args=(--tall); else args=(--mode $mode); fi
            read -r t m < <(run "${bins[$b]}/ansiview" --export view.png "${args[@]}" BIG.ANS)
            times[$b:$mode]+="$t " memory[$b:$mode]=$m
        done
    done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
reference=$(echo "${times[ansilove]}" | median)
echo "$megabytes MB, $runs runs on core $core (median seconds, ratio to ansilove, peak KB; all runs):"
printf "  ansilove       %.3f s         %s KB   (%s)\n" "$reference" "${memory[ansilove]}" "${times[ansilove]}"
#         ${memory[ansilove]} KB   (${times[ansilove]})"
for b in "${!bins[@]}"; do
    echo " ${bins[$b]}:"
    for mode in 80x25 80x50 640x480 320x200 tall; do
        t=$(echo "${times[$b:$mode]}" | median)
        printf "  %-14s %.3f s  %.2fx  %s KB   (%s)\n" "$mode" "$t" "$(echo "scale=2; $t / $reference" | bc)" \
            "${memory[$b:$mode]}" "${times[$b:$mode]}"
    done
done
