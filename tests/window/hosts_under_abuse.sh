#!/usr/bin/env bash
# Both programs as real processes, abused on purpose, and the window's own
# keys and title, under Xvfb without a window manager. Each case states how
# the run must end.
# Usage: hosts_under_abuse.sh BIN-DIR X-WINDOW-PROBE X-CLOSE-WINDOW ART-DIR SANITIZED(0|1)
set -u
bin=$1 probe=$2 close=$3 art=$4 sanitized=$5
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }
now_ms() { date +%s%3N; }

# Waits up to 10 s for a window whose title starts with $1; its probe line.
window_line() {
  local tries=0 line
  until line=$("$probe" "$1" 2>/dev/null); do
    tries=$((tries + 1)); [ $tries -ge 100 ] && return 1; sleep 0.1
  done
  echo "$line"
}
# Waits up to 10 s for the title of the window named $1... to become $2.
wait_title() {
  local tries=0
  while [ "$("$probe" "$1" 2>/dev/null | cut -d' ' -f2-)" != "$2" ]; do
    tries=$((tries + 1)); [ $tries -ge 100 ] && return 1; sleep 0.1
  done
}
# Waits up to 10 s for process $1 to end; its status in $status, or
# "running" (it is then killed). Not in a subshell: only this shell can wait.
end_of() {
  local pid=$1 waited=0 limit=${2:-100}  # tenths of a second
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt "$limit" ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; status=running; return; fi
  wait "$pid"; status=$?
}
# Waits up to 15 s until the window named $1... shows the same picture twice
# half a second apart (a reveal or fade is over); the picture goes to $2.
wait_still() {
  local tries=0 previous="" current
  while [ $tries -lt 30 ]; do
    "$probe" "$1" "$2" >/dev/null || return 1
    current=$(cksum < "$2")
    [ "$current" = "$previous" ] && return 0
    previous=$current; tries=$((tries + 1)); sleep 0.5
  done
  return 1
}
# A binary PPM read: `ppm FILE dot X Y` prints the dot as "R G B", `ppm FILE
# region X Y W H` a hash of the rectangle's bytes (for comparing regions).
ppm() {
  python3 - "$@" <<'EOF'
import hashlib, sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width = int(fields[1]); at += 1
if sys.argv[2] == 'dot':
    x, y = int(sys.argv[3]), int(sys.argv[4])
    p = at + (y * width + x) * 3
    print(data[p], data[p + 1], data[p + 2])
else:
    x, y, w, h = map(int, sys.argv[3:7])
    out = b''.join(data[at + ((y + r) * width + x) * 3: at + ((y + r) * width + x + w) * 3] for r in range(h))
    print(hashlib.sha1(out).hexdigest())
EOF
}
dot() { ppm "$1" dot "$2" "$3"; }
region() { ppm "$1" region "$2" "$3" "$4" "$5"; }

mkdir -p "$work/art"
cp "$art"/* "$work/art/"
cd "$work/art"

# --- Both programs in the window from a script: drawn, ended with 0 ----
# Each takes a shot as its script's first command and ends: status 0, and the
# window's picture is the one the headless host shows at that moment.
smoke() {
  local program=$1 script=$2
  printf "shot $work/$program-window.png\n$script" > "$work/$program-window.txt"
  printf "shot $work/$program-headless.png\n$script" > "$work/$program-headless.txt"
  VANTO_HOST=window VANTO_SCRIPT="$work/$program-window.txt" timeout 60 "$bin/$program" 2>"$work/smoke.err"
  status=$?
  VANTO_HOST=headless VANTO_SCRIPT="$work/$program-headless.txt" timeout 60 "$bin/$program" 2>/dev/null
  if [ $status -ne 0 ]; then fail "$program in the window from a script: status $status: $(head -3 "$work/smoke.err")"
  elif [ "$(head -c 4 "$work/$program-window.png" 2>/dev/null | tail -c 3)" != PNG ]; then
    fail "$program in the window from a script: no PNG shot"
  elif ! cmp -s "$work/$program-window.png" "$work/$program-headless.png"; then
    fail "$program in the window from a script: the shot differs from the headless one"
  else ok "$program in the window from a script: status 0, the headless host's picture"; fi
}
smoke ansiview 'key Esc\n'
smoke joinform 'wait 200\nkey Down Down Down Down Enter\n'

# --- No display: one line, status 3, within a second ---------------------
no_display() {
  local name=$1; shift
  local start end status lines
  start=$(now_ms)
  env "$@" VANTO_HOST=window "$bin/ansiview" 2>"$work/nodisplay.err" >/dev/null
  status=$?
  end=$(now_ms)
  lines=$(wc -l < "$work/nodisplay.err")
  if [ $status -ne 3 ]; then fail "no display ($name): status $status"
  elif [ $((end - start)) -ge 1000 ]; then fail "no display ($name): took $((end - start)) ms"
  elif [ "$lines" -ne 1 ] || ! grep -q "VANTO_HOST=headless runs without a window" "$work/nodisplay.err"; then
    fail "no display ($name): said $(cat "$work/nodisplay.err")"
  else ok "no display ($name): status 3 in $((end - start)) ms: $(cat "$work/nodisplay.err")"; fi
}
runtime=$(mktemp -d)
no_display "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
no_display "no DISPLAY, XDG_RUNTIME_DIR set" -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime"
no_display "DISPLAY naming nothing" -u WAYLAND_DISPLAY DISPLAY=:4711 XDG_RUNTIME_DIR="$runtime"
no_display "a WAYLAND_DISPLAY naming nothing" -u DISPLAY WAYLAND_DISPLAY=nothing-here XDG_RUNTIME_DIR="$runtime"
rmdir "$runtime"
# Asked for by name, SDL's invisible driver is taken.
printf 'shot %s\nkey Esc\n' "$work/offscreen.png" > "$work/offscreen.txt"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen VANTO_HOST=window VANTO_SCRIPT="$work/offscreen.txt" \
  timeout 20 "$bin/ansiview" 2>/dev/null
status=$?
[ $status = 0 ] && [ -s "$work/offscreen.png" ] && ok "SDL_VIDEODRIVER=offscreen: runs unseen, as asked" ||
  fail "SDL_VIDEODRIVER=offscreen: status $status"

# --- Scripts that are no sane file: status 2 at once, the file named -----
mkfifo "$work/fifo"
mkdir "$work/folder"
head -c 5000000 /dev/zero | tr '\0' '#' > "$work/huge.txt"
for script in "$work/folder" /dev/zero "$work/fifo" "$work/huge.txt"; do
  for program in ansiview joinform; do
    start=$(now_ms)
    VANTO_HOST=headless VANTO_SCRIPT=$script timeout 10 "$bin/$program" 2>"$work/script.err"
    status=$?
    took=$(( $(now_ms) - start ))
    if [ $status -ne 2 ] || [ $took -ge 1000 ] || ! grep -qF "$script" "$work/script.err"; then
      fail "$program with script $script: status $status after $took ms: $(cat "$work/script.err")"
    else ok "$program with script $script: status 2: $(cat "$work/script.err")"; fi
  done
done

# --- Stop signals: 128 + n, headless and in the window -------------------
python3 -c "print('key Enter\nkey Esc\n' * 20000, end='')" > "$work/busy-ansiview.txt"
python3 -c "print('key Down\nkey Up\n' * 200000, end='')" > "$work/busy-joinform.txt"
printf 'wait 600000\n' > "$work/idle.txt"
for signal in INT TERM HUP; do
  number=$(kill -l "$signal")
  for program in ansiview joinform; do
    VANTO_HOST=headless VANTO_SCRIPT="$work/busy-$program.txt" "$bin/$program" 2>/dev/null &
    pid=$!
    sleep 0.3
    kill -s "$signal" "$pid"
    end_of "$pid"
    [ "$status" = $((128 + number)) ] && ok "$program headless, SIG$signal: status $status" ||
      fail "$program headless, SIG$signal: status $status, not $((128 + number))"

    VANTO_HOST=window VANTO_SCRIPT="$work/idle.txt" "$bin/$program" 2>/dev/null &
    pid=$!
    window_line "VaNtO $program" >/dev/null || fail "$program: no window"
    sleep 0.3
    kill -s "$signal" "$pid"
    end_of "$pid"
    [ "$status" = $((128 + number)) ] && ok "$program in the window, SIG$signal: status $status" ||
      fail "$program in the window, SIG$signal: status $status, not $((128 + number))"
  done
done

# --- joinform's fatal report: a broken standard error, a closed window ---
# APPLY.TXT a directory: leaving the first page is the fatal error.
apply="key Space\nwait 30\nkey Up\nwait 30\nkey Enter\nwait 30\n"
for _ in $(seq 15); do apply+="key Enter\nwait 30\n"; done
mkdir -p "$work/fatal/APPLY.TXT"
printf '%b' "${apply}key a\n" > "$work/fatal/report-then-key.txt"
# Standard error a pipe whose reading end is closed before the program starts.
status=$(cd "$work/fatal" && VANTO_HOST=headless VANTO_SCRIPT=report-then-key.txt python3 -c '
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
sys.exit(subprocess.call([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=write) % 256)' "$bin/joinform"; echo $?)
[ "$status" = 1 ] && ok "joinform's fatal report into a broken standard error: status 1" ||
  fail "joinform's fatal report into a broken standard error: status $status"

printf '%b' "$apply" > "$work/fatal/report.txt"
# Emptied first: the report looked for must be this run's, not the last one's.
: > "$work/fatal/err"
( cd "$work/fatal" && exec env VANTO_HOST=window VANTO_SCRIPT=report.txt "$bin/joinform" 2>"$work/fatal/err" ) &
pid=$!
tries=0
until grep -q "Hit any key" "$work/fatal/err" 2>/dev/null || [ $tries -ge 200 ]; do sleep 0.1; tries=$((tries + 1)); done
sleep 0.3
"$close" "VaNtO joinform"
end_of "$pid"
[ "$status" = 1 ] && ok "the window closed on joinform's fatal report: status 1" ||
  fail "the window closed on joinform's fatal report: status $status, not 1"

# --- ansiview's run-time report: held on the PC's screen until a key ---
# The file listed, then replaced by a folder before it is chosen: error 5.
mkdir -p "$work/runtime/art"
echo art > "$work/runtime/art/GONE.ANS"
# The Enter waits long enough (from the moment the menu stands) for the file
# to be replaced first, even for a sanitizer build on a loaded machine.
printf 'wait 8000\nkey Enter\nwait 1000\nshot report.png\nkey x\n' > "$work/runtime/script.txt"
( cd "$work/runtime" && exec env VANTO_HOST=window VANTO_SCRIPT=script.txt "$bin/ansiview" art 2>"$work/runtime/err" ) &
pid=$!
# Replaced once the menu stands (the folder listed), not at the window's first
# sight: a loaded machine may open the window before it lists the folder.
if window_line "VaNtO ansiview" >/dev/null && wait_still "VaNtO ansiview" "$work/runtime/menu.ppm"; then
  rm "$work/runtime/art/GONE.ANS" && mkdir "$work/runtime/art/GONE.ANS"
fi
# The script's own waits, the menu's fade and the report's are more than
# half of the usual 10 s in a sanitizer build on a loaded machine.
end_of "$pid" 300
# The screen DOS left: the report at the top of the 80x25 text screen, and
# the hint under it.
printf '\033[1;1HRuntime error 5 at 0001:0F3A\r\033[2;1HPress any key to end.' > "$work/runtime/expected.ans"
VANTO_HOST=headless "$bin/ansiview" --export "$work/runtime/expected.png" "$work/runtime/expected.ans"
if [ "$status" = 5 ] && [ "$(cat "$work/runtime/err")" = "Runtime error 5 at 0001:0F3A" ] &&
   "$bin/png-dots" "$work/runtime/expected.png" "$work/runtime/report.png"; then
  ok "ansiview's run-time report shown in the window until a key: status 5"
else
  fail "ansiview's run-time report in the window: status $status, $(cat "$work/runtime/err")"
fi

# --- The window destroyed by another client: ended as a close ends it ---
destroy() { xdotool windowclose "$(xdotool search --name "^$1" | head -1)"; }
printf 'wait 600000\n' > "$work/stand.txt"
printf 'key Enter\nwait 600000\n' > "$work/view.txt"
for moment in stand view; do
  VANTO_HOST=window VANTO_CPS=300 VANTO_SCRIPT="$work/$moment.txt" "$bin/ansiview" 2>"$work/destroyed.err" &
  pid=$!
  window_line "VaNtO ansiview" >/dev/null
  sleep 1
  destroy "VaNtO ansiview"
  end_of "$pid"
  [ "$status" = 0 ] && [ ! -s "$work/destroyed.err" ] && ok "ansiview's window destroyed ($moment): status 0, nothing said" ||
    fail "ansiview's window destroyed ($moment): status $status: $(head -3 "$work/destroyed.err")"
done
# Emptied first: the report looked for must be this run's, not the last one's.
: > "$work/fatal/err"
( cd "$work/fatal" && exec env VANTO_HOST=window VANTO_SCRIPT=report.txt "$bin/joinform" 2>"$work/fatal/err" ) &
pid=$!
tries=0
until grep -q "Hit any key" "$work/fatal/err" 2>/dev/null || [ $tries -ge 200 ]; do sleep 0.1; tries=$((tries + 1)); done
sleep 0.3
destroy "VaNtO joinform"
end_of "$pid"
[ "$status" = 1 ] && ! grep -q "X Error" "$work/fatal/err" && ok "the window destroyed on joinform's fatal report: status 1" ||
  fail "the window destroyed on joinform's fatal report: status $status: $(grep -A2 "X Error" "$work/fatal/err")"

# --- Huge sizes: drawn capped, nothing crashes ---------------------------
VANTO_HOST=window "$bin/joinform" 2>"$work/huge.err" &
pid=$!
window_line "VaNtO joinform" >/dev/null
# Resized once the logo stands, as a person would: a resize in the very first
# frame meets Mesa's software GL compiling its shaders between the host's
# size check and its own, a moment no person can hit.
wait_still "VaNtO joinform" "$work/huge.ppm"
id=$(xdotool search --name "^VaNtO joinform" | head -1)
for size in "32767 32767" "16384 16384"; do
  xdotool windowsize "$id" $size
  sleep 1.5
  line=$("$probe" "VaNtO joinform")
  if ! kill -0 "$pid" 2>/dev/null; then fail "resized to $size: the program ended: $(cat "$work/huge.err")"; break; fi
  width=${line%%x*}; height=${line#*x}; height=${height%% *}
  [ "$width" -le 8192 ] && [ "$height" -le 8192 ] && ok "resized to $size: alive, drawn at ${width}x${height}" ||
    fail "resized to $size: the window stays ${width}x${height}"
done
"$close" "VaNtO joinform"
end_of "$pid"
[ "$status" = 0 ] && ok "closed after the huge sizes: status 0" || fail "closed after the huge sizes: status $status"

# --- A limited address space: runs, or says so and ends with 1 -----------
if [ "$sanitized" = 1 ]; then
  echo "skip ulimit -v: a sanitizer build reserves more address space than the limit"
else
  for program in ansiview joinform; do
    ( ulimit -v 1000000; exec env VANTO_HOST=window "$bin/$program" ) 2>"$work/ulimit.err" &
    pid=$!
    if window_line "VaNtO $program" >/dev/null && sleep 1 && kill -0 "$pid" 2>/dev/null; then
      "$close" "VaNtO $program"
      end_of "$pid"
      [ "$status" = 0 ] && ok "$program under ulimit -v 1000000: runs" || fail "$program under ulimit -v: status $status"
    else
      end_of "$pid"
      [ "$status" = 1 ] && ok "$program under ulimit -v 1000000: reported, status 1" ||
        fail "$program under ulimit -v 1000000: status $status: $(cat "$work/ulimit.err")"
    fi
  done
fi

# --- No accelerated renderer: SDL's software renderer draws the same ------
for run in accelerated software; do
  if [ $run = software ]; then
    gl=(SDL_VIDEO_GL_DRIVER=/nonexistent/libGL.so.1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1)
  else
    gl=()
  fi
  env "${gl[@]}" VANTO_HOST=window "$bin/ansiview" 2>"$work/$run.err" &
  pid=$!
  wait_title "VaNtO ansiview" "VaNtO ansiview — art"
  wait_still "VaNtO ansiview" "$work/$run.ppm"  # the menu faded in
  "$close" "VaNtO ansiview"
  end_of "$pid"
  [ "$status" = 0 ] || fail "ansiview, $run renderer: status $status: $(head -c 600 "$work/$run.err" | tr "\n" "|")"
done
[ "$(region "$work/accelerated.ppm" 0 0 1280 960)" = "$(region "$work/software.ppm" 0 0 1280 960)" ] &&
  ok "without GL the software renderer shows the same menu" || fail "without GL the menu looks different"

# --- Alt+Enter and back, without a window manager ------------------------
# joinform's menu at twice its size; the picture and the pointer follow the
# window's real size in full screen and after it.
VANTO_HOST=window "$bin/joinform" 2>"$work/alt-enter.err" &
pid=$!
window_line "VaNtO joinform" >/dev/null
id=$(xdotool search --name "^VaNtO joinform" | head -1)
xdotool windowfocus --sync "$id"
wait_still "VaNtO joinform" "$work/before.ppm"  # the logo's reveal, then the menu stands
before=$(region "$work/before.ppm" 0 0 1280 960)
xdotool key alt+Return
sleep 1
screen=$(xdotool getdisplaygeometry | tr ' ' x)
line=$("$probe" "VaNtO joinform" "$work/full.ppm")
left=$(( (${screen%x*} - 1280) / 2 )) top=$(( (${screen#*x} - 960) / 2 ))
[ "${line%% *}" = "$screen" ] && [ "$(region "$work/full.ppm" $left $top 1280 960)" = "$before" ] &&
  ok "Alt+Enter: the window covers the screen ($screen), the picture whole in its middle" ||
  fail "Alt+Enter: window $line on a $screen screen, or its picture shifted or cropped"
xdotool mousemove --window "$id" $((left + 200)) $((top + 100))
sleep 0.5
"$probe" "VaNtO joinform" "$work/full-pointer.ppm" >/dev/null
# The arrow's tip at the pointer, the dot (1, 3) of the arrow inside it, white.
[ "$(dot "$work/full-pointer.ppm" $((left + 200 + 3)) $((top + 100 + 7)))" = "255 255 255" ] &&
  ok "Alt+Enter: the pointer is where the desktop's pointer is" ||
  fail "Alt+Enter: no arrow under the desktop's pointer"
xdotool key alt+Return
sleep 1
line=$("$probe" "VaNtO joinform")
xdotool mousemove --window "$id" 300 200
sleep 0.5
"$probe" "VaNtO joinform" "$work/back-pointer.ppm" >/dev/null
[ "${line%% *}" = 1280x960 ] && [ "$(dot "$work/back-pointer.ppm" 303 207)" = "255 255 255" ] &&
  [ "$(region "$work/back-pointer.ppm" 0 0 200 100)" = "$(region "$work/before.ppm" 0 0 200 100)" ] &&
  ok "and back: 1280x960, the picture in place, the pointer where the desktop's is" ||
  fail "and back: window $line, or the picture or the pointer off"
"$close" "VaNtO joinform"
end_of "$pid"
[ "$status" = 0 ] || fail "joinform after Alt+Enter: status $status: $(head -c 600 "$work/alt-enter.err" | tr "\n" "|")"

# --- A folder name that is no UTF-8: the title is, with U+FFFD for it ----
latin1=$(printf 'caf\351')
mkdir -p "$work/$latin1" && cp "$art"/* "$work/$latin1/"
(cd "$work/$latin1" && exec env VANTO_HOST=window "$bin/ansiview") 2>/dev/null &
pid=$!
wait_title "VaNtO ansiview" "VaNtO ansiview — caf�" &&
  "$probe" "VaNtO ansiview" | python3 -c 'import sys; sys.stdin.buffer.read().decode("utf-8")' &&
  ok "a Latin-1 folder name: the title is UTF-8, U+FFFD in its place" ||
  fail "a Latin-1 folder name: title $("$probe" "VaNtO ansiview" | od -c | head -3)"
"$close" "VaNtO ansiview"
end_of "$pid"
[ "$status" = 0 ] || fail "ansiview in a Latin-1 folder: status $status"

# --- Control bytes in names: escaped in the title as messages escape them -
control=$(printf 'ctl\001\033[31m')
mkdir -p "$work/$control" && printf 'art\r\n' > "$work/$control/$control.ans"
printf 'wait 2000\nkey Enter\n' > "$work/control.txt"
(cd "$work/$control" && exec env VANTO_HOST=window VANTO_SCRIPT="$work/control.txt" "$bin/ansiview" "$control.ans") 2>/dev/null &
pid=$!
wait_title "VaNtO ansiview" 'VaNtO ansiview — ctl\x01\x1b[31m' &&
  ok 'a folder named with control bytes: VaNtO ansiview — ctl\x01\x1b[31m' ||
  fail "a folder named with control bytes: title $("$probe" "VaNtO ansiview" | od -c | head -3)"
wait_title "VaNtO ansiview" 'VaNtO ansiview — ctl\x01\x1b[31m.ans' &&
  ok 'a file named with control bytes: VaNtO ansiview — ctl\x01\x1b[31m.ans' ||
  fail "a file named with control bytes: title $("$probe" "VaNtO ansiview" | od -c | head -3)"
"$close" "VaNtO ansiview"
end_of "$pid"
[ "$status" = 0 ] || fail "ansiview on a name with control bytes: status $status"

# --- A file of LF-only line ends: the title says so while it is shown -----
mkdir -p "$work/lf" && printf 'one\ntwo\n' > "$work/lf/lf.ans"
(cd "$work/lf" && exec env VANTO_HOST=window VANTO_SCRIPT="$work/control.txt" "$bin/ansiview" lf.ans) 2>"$work/lf/err" &
pid=$!
wait_title "VaNtO ansiview" 'VaNtO ansiview — lf.ans (LF line ends run together: --lf ends lines at LF)' &&
  ok "a file of LF-only line ends: the title says so" ||
  fail "a file of LF-only line ends: title $("$probe" "VaNtO ansiview")"
"$close" "VaNtO ansiview"
end_of "$pid"
[ "$status" = 0 ] && [ "$(grep -c 'has LF line ends' "$work/lf/err")" = 1 ] ||
  fail "ansiview on a file of LF-only line ends: status $status, $(cat "$work/lf/err")"

# --- The title, Ctrl+F5, and a key the program never sees -----------------
mkdir -p "$work/home/Pictures"
folder=$(basename "$work/art")
HOME="$work/home" VANTO_HOST=window "$bin/ansiview" 2>/dev/null &
pid=$!
wait_title "VaNtO ansiview" "VaNtO ansiview — $folder" && ok "title at the menu: VaNtO ansiview — $folder" ||
  fail "title at the menu: $("$probe" "VaNtO ansiview")"
id=$(xdotool search --name "^VaNtO ansiview" | head -1)
xdotool windowfocus --sync "$id"
xdotool key Return
wait_title "VaNtO ansiview" "VaNtO ansiview — BARS.ANS" && ok "title while viewing: VaNtO ansiview — BARS.ANS" ||
  fail "title while viewing: $("$probe" "VaNtO ansiview")"
wait_still "VaNtO ansiview" "$work/viewed.ppm"  # the whole file shown; the viewer waits for a key
xdotool key ctrl+F5
picture="$work/home/Pictures/ansiview-001.png"
wait_title "VaNtO ansiview" "VaNtO ansiview — saved $picture" && [ -s "$picture" ] &&
  ok "Ctrl+F5: $picture, named in the title" || fail "Ctrl+F5: $("$probe" "VaNtO ansiview"); $(ls "$work/home/Pictures")"
xdotool key ctrl+F5
sleep 0.5
[ -s "$work/home/Pictures/ansiview-002.png" ] && cmp -s "$picture" "$work/home/Pictures/ansiview-002.png" &&
  ok "Ctrl+F5 again: ansiview-002.png, the first one kept" || fail "Ctrl+F5 again: $(ls "$work/home/Pictures")"
# The viewer, waiting for any key, still waits: the title returns to the file.
sleep 3
wait_title "VaNtO ansiview" "VaNtO ansiview — BARS.ANS" && ok "Ctrl+F5 never reached the program" ||
  fail "after Ctrl+F5 the title is $("$probe" "VaNtO ansiview")"
xdotool key Escape
sleep 1.5
xdotool key Escape
end_of "$pid"
[ "$status" = 0 ] || fail "ansiview after Ctrl+F5: status $status"
# The same picture as a script's shot of the same moment.
printf 'key Enter\nshot %s\nkey Esc\nwait 2000\nkey Esc\n' "$work/shot.png" > "$work/shot.txt"
VANTO_HOST=headless VANTO_SCRIPT="$work/shot.txt" "$bin/ansiview" 2>/dev/null
cmp -s "$picture" "$work/shot.png" && ok "Ctrl+F5's picture is the script's shot" ||
  fail "Ctrl+F5's picture differs from the script's shot"

[ $failures -eq 0 ] && echo "every abuse ended as it should" && exit 0
exit 1
