#!/usr/bin/env bash
# Measures the window on an X server of its own (Xvfb): the share of a core
# each program takes standing in its menu, and a paced viewing's, from the
# process's own CPU time (/proc/PID/stat) over 5 s, and how
# late the window's sleeps end (a script of waits timed whole).
#   bash tools/measure-window.sh [BIN-DIR]        # build/bin by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
seconds=5
# Again, on a display of its own.
if [ "${2:-}" != --on-own-display ]; then
  exec bash "$root/tests/window/own_display.sh" bash "$0" "$bin" --on-own-display
fi
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
cp "$root"/art/* "$work"/
cd "$work"
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# share PROGRAM WHAT SCRIPT [ENV...]: started, given 2 s to settle, then measured.
share() {
  local program=$1 what=$2 script=$3
  shift 3
  printf '%b' "$script" > "$work/script"
  env "$@" VANTO_HOST=window VANTO_SCRIPT="$work/script" "$bin/$program" 2>/dev/null &
  pid=$!
  sleep 2
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v w="$program, $what" \
    'BEGIN { printf "%-34s %5.1f%% of a core\n", w ":", 100 * t / hz / s }'
}
share ansiview "the menu standing" 'wait 600000\n'
share joinform "the menu standing" 'wait 3000\nwait 600000\n'
python3 -c "import sys; sys.stdout.buffer.write(b'\x1b[1;33m' + b'\xb1' * 20 + b'\r\n' * 1 + b'\xdb\xb2' * 30000)" > AAAA.ANS
share ansiview "a paced viewing" 'key Enter\nwait 600000\n'

# The sleeps' lateness: a script of ten waits of 200 ms beside one without,
# each timed whole; what the waits take beyond 2 s, a wait.
run_ms() {
  local start end
  start=$(date +%s%N)
  VANTO_HOST=window VANTO_SCRIPT="$1" "$bin/ansiview" 2>/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
printf 'key Esc\n' > "$work/none"
{ printf 'wait 200\n%.0s' {1..10}; printf 'key Esc\n'; } > "$work/waits"
without=$(run_ms "$work/none")
with=$(run_ms "$work/waits")
echo "a wait of 200 ms ends $(( (with - without - 2000) / 10 )) ms late ($with ms with ten, $without ms without)"
