#!/usr/bin/env bash
# Closing the window at any moment ends the program at once with status 0,
# and APPLY.TXT holds exactly the sections of the pages already left.
# Usage: close_at_any_moment.sh BIN-DIR X-CLOSE-WINDOW ART-DIR   (under Xvfb)
set -u
bin=$1 close=$2 art=$3
# In a sanitizer build the programs run here through the system's window,
# GL and D-Bus libraries, whose own leaks are not ours to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME PROGRAM SECONDS-BEFORE-CLOSE EXPECTED-APPLY-BYTES SCRIPT [ENV...]
# (with a byte count, the close waits until the file has reached it)
case_() {
  local name=$1 program=$2 after=$3 bytes=$4 script=$5
  shift 5
  local dir="$work/$name"
  mkdir -p "$dir"
  cp "$art"/* "$dir"/ 2>/dev/null
  printf '%b' "$script" > "$dir/script"
  (cd "$dir" && exec env VANTO_HOST=window VANTO_SCRIPT="$dir/script" "$@" "$bin/$program") &
  local pid=$!
  sleep "$after"
  # A page is reached once the sections before it are in the file.
  if [ "$bytes" != "-" ] && [ "$bytes" != "absent" ]; then
    local tries=0
    while [ "$(stat -c %s "$dir/APPLY.TXT" 2>/dev/null)" != "$bytes" ] && [ $tries -lt 200 ]; do
      sleep 0.1; tries=$((tries + 1))
    done
    sleep 0.3
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: the program had ended before the window was closed"
    failures=$((failures + 1))
    return
  fi
  # The window may still be opening (a sanitizer build starts slowly).
  local tries=0
  until "$close" "VaNtO $program"; do
    tries=$((tries + 1))
    [ $tries -ge 50 ] && { echo "note $name: no window named $program found"; break; }
    sleep 0.1
  done
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 50 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: still running 5 s after the close"
    kill -9 "$pid"
    failures=$((failures + 1))
    return
  fi
  wait "$pid"
  local status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL $name: status $status"
    failures=$((failures + 1))
    return
  fi
  if [ "$bytes" != "-" ]; then
    local got=absent
    [ -e "$dir/APPLY.TXT" ] && got=$(stat -c %s "$dir/APPLY.TXT")
    if [ "$got" != "$bytes" ]; then
      echo "FAIL $name: APPLY.TXT is $got bytes, not $bytes"
      failures=$((failures + 1))
      return
    fi
  fi
  echo "ok   $name (closed after ${after}s, status 0)"
}

# One Enter at a time, each given a moment to be acted on.
enters() { local n=$1 s=""; for _ in $(seq "$n"); do s+="key Enter\nwait 30\n"; done; printf '%s' "$s"; }

# The viewer: a long file keeps it busy while it is viewed.
python3 -c "
import sys
line = ''.join('\x1b[1;%dm%s' % (31 + i % 7, chr(0xb0 + i % 4) * 10) for i in range(8)) + '\r\n'
sys.stdout.buffer.write((line * 20000).encode('latin-1'))" > "$work/long.ans"
mkdir -p "$work/art"; cp "$work/long.ans" "$work/art/AAAA.ANS"; art="$work/art"

viewer_cases() {
  case_ viewer-fade-in   ansiview 0.15 - ""
  case_ viewer-menu      ansiview 1.5  - ""
  case_ viewer-viewing   ansiview 2    - "key Enter\n" VANTO_CPS=5000
  case_ viewer-pause     ansiview 2.5  - "key Enter\nwait 800\nkey a\n" VANTO_CPS=5000
  case_ viewer-overview  ansiview 2.5  - "key s s s\nkey Enter\n" VANTO_CPS=5000
  case_ viewer-exit-fade ansiview 1.5  - "wait 1000\nkey Esc\n"
}

# joinform: tick the artist position, then APPLY (Up from the first item).
apply="key Space\nwait 30\nkey Up\nwait 30\nkey Enter\nwait 30\n"
form_cases() {
  case_ form-title       joinform 0.3  absent ""
  case_ form-menu        joinform 2    absent ""
  case_ form-general     joinform 2.5  absent "$apply"
  case_ form-artist      joinform 4    280 "$apply$(enters 15)"
  case_ form-paragraph   joinform 5    634 "$apply$(enters 15)$(enters 8)"
  case_ form-closing     joinform 6    855 "$apply$(enters 15)$(enters 8)$(enters 11)"
}

# The viewer's cases beside joinform's: the windows are told apart by their
# titles. Each group's lines are told once it is done.
(viewer_cases; [ $failures -eq 0 ]) > "$work/viewer.out" 2>&1 & viewer=$!
(form_cases; [ $failures -eq 0 ]) > "$work/form.out" 2>&1 & form=$!
wait $viewer; viewer_status=$?
wait $form; form_status=$?
cat "$work/viewer.out" "$work/form.out"
[ $viewer_status -eq 0 ] && [ $form_status -eq 0 ] && echo "every close ended its program with status 0" && exit 0
exit 1
