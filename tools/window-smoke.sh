#!/usr/bin/env bash
# Both programs in a real SDL window under Xvfb: each is started with an
# input script that takes a screenshot and ends it; the run must end with
# status 0 and the screenshot must exist.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/art/* "$work"/ 2>/dev/null || true
cd "$work"

run() {
  local program=$1 script=$2
  printf '%b' "$script" > "$program.script"
  VANTO_HOST=window VANTO_SCRIPT="$work/$program.script" \
    timeout 60 xvfb-run -a -s "-screen 0 1400x1100x24" "$bin/$program"
}

run ansiview "shot $work/ansiview-window.png\nkey Esc\n"
test -s "$work/ansiview-window.png"
run joinform "shot $work/joinform-window.png\nwait 200\nkey Down Down Down Down Enter\n"
test -s "$work/joinform-window.png"
echo "window smoke run: both programs opened, drew and ended with status 0"
