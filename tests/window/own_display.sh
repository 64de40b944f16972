#!/usr/bin/env bash
# Runs a command on an X server of its own, so that tests started at the
# same time never race for a display, as `xvfb-run -a` does: each number from
# 300 on is tried until an Xvfb holds it (a server takes its number's lock
# atomically, and one that finds it taken ends at once). Numbers that low
# are left to desktops and to people's own servers. The server goes with the
# command. It never resets when its last client leaves (-noreset): a program
# started as the one before ends would find it refusing connections.
# Usage: own_display.sh COMMAND [ARGS...]
set -u
ready=$(mktemp)
server=
trap '[ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -f "$ready"' EXIT
for number in $(seq 300 999); do
  [ -e "/tmp/.X$number-lock" ] && continue
  : > "$ready"
  Xvfb ":$number" -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
  server=$!
  tries=0
  # Ready once it writes its number; gone at once when the number was taken.
  until [ -s "$ready" ] || ! kill -0 "$server" 2>/dev/null || [ $tries -ge 200 ]; do
    sleep 0.05; tries=$((tries + 1))
  done
  [ -s "$ready" ] && break
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  server=
done
if [ -z "$server" ]; then
  echo "own_display.sh: no Xvfb could be started" >&2
  exit 1
fi
export DISPLAY=:$(head -1 "$ready")
unset WAYLAND_DISPLAY
"$@"
