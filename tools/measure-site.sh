#!/usr/bin/env bash
# Measures ansiview --site beside --sheet of the same pack on the same cores:
# a pack of 2000 escape-dense art files (4 to 34 KB) made here, each form run
# RUNS times (default 3), taking turns, and the median of each shown with
# their ratio, and what the site holds.
#
#   tools/measure-site.sh [BIN_DIR]     (default: build/bin)
#
# CORES names the cores (default 0-3), as taskset takes them.
set -euo pipefail
cores=${CORES:-0-3}
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
work=$(mktemp -d /tmp/vanto-measure-site-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import random, zipfile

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

with zipfile.ZipFile("P2000.ZIP", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("FILE_ID.DIZ", art(0, 600))
    for i in range(2000):
        z.writestr("ART%04d.ANS" % i, art(i, 4000 + (i * 977) % 30000))
PY

# Bash's own clock, as tools/measure-pictures.sh has it.
elapsed() {
  local start=$EPOCHREALTIME end
  "$@" 2>/dev/null >/dev/null
  end=$EPOCHREALTIME
  echo "$end - $start" | bc
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

sheets=() sites=()
for _ in $(seq "$runs"); do
  rm -f sheet.png
  sheets+=("$(elapsed taskset -c "$cores" "$bin/ansiview" --sheet sheet.png P2000.ZIP)")
  sites+=("$(elapsed taskset -c "$cores" "$bin/ansiview" --site site P2000.ZIP)")
done
sheet=$(printf '%s\n' "${sheets[@]}" | median)
site=$(printf '%s\n' "${sites[@]}" | median)
echo "2000-file pack on cores $cores, median of $runs:"
echo "  --sheet   $sheet s   (runs: ${sheets[*]})"
echo "  --site    $site s   (runs: ${sites[*]})"
echo "  ratio     $(echo "scale=1; $site / $sheet" | bc)"
echo "  the site: $(du -sh site | cut -f1) in all; pictures $(du -sh site/pictures | cut -f1)," \
  "thumbnails $(du -sh site/thumbs | cut -f1), index.html $(du -h site/index.html | cut -f1)"
