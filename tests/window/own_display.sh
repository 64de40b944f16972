#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb chooses a free display
# number itself (-displayfd), so that tests started at the same time never
# race for one, as `xvfb-run -a` does. The server goes with the command.
# Usage: own_display.sh COMMAND [ARGS...]
set -u
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$ready"' EXIT
tries=0
until [ -s "$ready" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 200 ]; then
    echo "own_display.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05; tries=$((tries + 1))
done
export DISPLAY=:$(head -1 "$ready")
unset WAYLAND_DISPLAY
"$@"
