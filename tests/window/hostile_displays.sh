#!/usr/bin/env bash
# Displays that do not answer: a socket that accepts and never replies (a
# Unix socket where an X server's would be, a TCP port), an X server stopped
# before the program starts or while it shows its window, or killed under
# it. Each case states how the run must end and how soon. The servers are
# this script's own.
# Usage: hostile_displays.sh BIN-DIR X-WINDOW-PROBE ART-DIR
set -u
bin=$1 probe=$2 art=$3
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
helpers=()
cleanup() {
  for pid in "${helpers[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }
now_ms() { date +%s%3N; }
cd "$art"

# Waits up to 10 s for process $1 to end; its status in $status, or
# "running" (it is then killed).
end_of() {
  local pid=$1 waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; status=running; return; fi
  wait "$pid"; status=$?
}

# A listener that accepts connections and never answers; prints the DISPLAY
# that names it. unix: an X server's socket of a free display number (its
# lock file taken, as a server takes it); tcp: 127.0.0.1 and a free port.
silent_display() {
  python3 -u - "$1" <<'PY' &
import os, signal, socket, sys, time
kind = sys.argv[1]
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # the lock and the socket go
for number in range(150, 250):
    if kind == 'unix':
        lock, path = '/tmp/.X%d-lock' % number, '/tmp/.X11-unix/X%d' % number
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, b'%10d\n' % os.getpid())
        os.close(fd)
        os.makedirs('/tmp/.X11-unix', exist_ok=True)
        listener = socket.socket(socket.AF_UNIX)
        try:
            listener.bind(path)
        except OSError:
            os.unlink(lock)
            continue
        cleanup = [lock, path]
    else:
        listener = socket.socket()
        try:
            listener.bind(('127.0.0.1', 6000 + number))
        except OSError:
            continue
        cleanup = []
    listener.listen(64)
    print(('' if kind == 'unix' else '127.0.0.1') + ':%d' % number)
    try:
        time.sleep(3600)
    finally:
        for name in cleanup:
            os.unlink(name)
    break
PY
  helpers+=($!)
}
# An X server of this script's own; its DISPLAY in $display, its pid in $server.
# A number from 300 on (as tests/window/own_display.sh takes them): a server
# that finds its number taken ends at once, and the next is tried.
own_server() {
  local number tries
  for number in $(seq 300 999); do
    [ -e "/tmp/.X$number-lock" ] && continue
    : > "$work/display"
    # No reset when the last client leaves: the clients that gave up on the
    # stopped server leave all at once when it goes on.
    Xvfb ":$number" -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    server=$!
    tries=0
    until [ -s "$work/display" ] || ! kill -0 "$server" 2>/dev/null || [ $tries -ge 100 ]; do
      sleep 0.1; tries=$((tries + 1))
    done
    [ -s "$work/display" ] && break
    kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  done
  helpers+=($server)
  display=:$(cat "$work/display")
}
# Starts `$bin/ansiview` on DISPLAY $1 with the rest as its environment; pid in $pid.
start_on() {
  local on=$1; shift
  env -u WAYLAND_DISPLAY "$@" DISPLAY="$on" VANTO_HOST=window "$bin/ansiview" 2>"$work/err" >/dev/null &
  pid=$!
}

# --- No answer: one line and status 3 within 3 s ------------------------
silent_display unix > "$work/unix"
silent_display tcp > "$work/tcp"
own_server
kill -STOP "$server"
sleep 0.5
for case in "a socket that never replies:$(cat "$work/unix")" "a TCP port that never replies:$(cat "$work/tcp")" \
            "a stopped X server:$display"; do
  name=${case%%:*} on=${case#*:}
  start=$(now_ms)
  start_on "$on"
  end_of "$pid"
  took=$(( $(now_ms) - start ))
  if [ "$status" != 3 ] || [ $took -ge 3000 ]; then fail "$name ($on): status $status after $took ms"
  elif [ "$(wc -l < "$work/err")" -ne 1 ] || ! grep -q "DISPLAY=$on does not answer.*VANTO_HOST=headless" "$work/err"; then
    fail "$name ($on): said $(cat "$work/err")"
  else ok "$name ($on): status 3 in $took ms: $(cat "$work/err")"; fi
done

# --- SIGTERM while connecting: 143 at once ------------------------------
for on in "$(cat "$work/unix")" "$display"; do
  start_on "$on"
  sleep 0.5
  start=$(now_ms)
  kill -TERM "$pid"
  end_of "$pid"
  took=$(( $(now_ms) - start ))
  [ "$status" = 143 ] && [ $took -lt 1000 ] && ok "SIGTERM while connecting to $on: 143 in $took ms" ||
    fail "SIGTERM while connecting to $on: status $status after $took ms"
done
kill -CONT "$server"
# It answers again (the probe's status 2 is no display).
tries=0
while DISPLAY=$display "$probe" "no such window" >/dev/null 2>&1; [ $? = 2 ] && [ $tries -lt 100 ]; do
  sleep 0.1; tries=$((tries + 1))
done

# --- The server stopped under an open window: SIGTERM still ends it -----
# In the menu, standing; and while a file is read, drawing.
printf 'wait 600000\n' > "$work/menu.txt"
printf 'key Enter\nwait 600000\n' > "$work/view.txt"
for moment in menu view; do
  start_on "$display" VANTO_SCRIPT="$work/$moment.txt" VANTO_CPS=300
  tries=0
  until DISPLAY=$display "$probe" "VaNtO ansiview" >/dev/null 2>&1 || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  sleep 1
  kill -STOP "$server"
  sleep 0.5
  start=$(now_ms)
  kill -TERM "$pid"
  end_of "$pid"
  took=$(( $(now_ms) - start ))
  kill -CONT "$server"
  [ "$status" = 143 ] && [ $took -lt 2000 ] && ok "server stopped ($moment), SIGTERM: 143 in $took ms" ||
    fail "server stopped ($moment), SIGTERM: status $status after $took ms: $(cat "$work/err")"
done

# --- The server gone under an open window: one line, ended as a close --
start_on "$display" VANTO_SCRIPT="$work/view.txt" VANTO_CPS=300
tries=0
until DISPLAY=$display "$probe" "VaNtO ansiview" >/dev/null 2>&1 || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
sleep 1
kill -9 "$server"
wait "$server" 2>/dev/null
end_of "$pid"
[ "$status" = 0 ] && [ "$(cat "$work/err")" = "ansiview: the display closed the connection" ] &&
  ok "server killed while a file is read: status 0: $(cat "$work/err")" ||
  fail "server killed while a file is read: status $status: $(head -3 "$work/err")"

[ $failures -eq 0 ] && echo "every hostile display ended as it should" && exit 0
exit 1
