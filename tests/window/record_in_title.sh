#!/usr/bin/env bash
# The window's title names the art file shown and the credit of its SAUCE
# record, a folder's file and a pack's member alike; the menu's title stays
# the program's and the place's. Under Xvfb, without a window manager.
# Usage: record_in_title.sh BIN-DIR X-WINDOW-PROBE
set -u
bin=$1 probe=$2
version=$("$bin/ansiview" --version | cut -d' ' -f2)
# In a sanitizer build the programs run here through the system's window,
# GL and D-Bus libraries, whose own leaks are not ours to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# Waits up to 10 s for the title of the window named $1... to become $2.
wait_title() {
  local tries=0
  while [ "$("$probe" "$1" 2>/dev/null | cut -d' ' -f2-)" != "$2" ]; do
    tries=$((tries + 1)); [ $tries -ge 100 ] && return 1; sleep 0.1
  done
}
end_of() {
  local pid=$1 waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; status=running; return; fi
  wait "$pid"; status=$?
}

mkdir -p "$work/art"
python3 - "$work/art/logo.ans" <<'PY'
import struct, sys
record = (b"SAUCE00" + b"Morning \x82".ljust(35) + b"artist".ljust(20) + b"group".ljust(20, b"\0") + b"19960102" +
          struct.pack("<IBBHHHHBB", 0, 1, 1, 80, 25, 0, 0, 0, 0) + b"IBM VGA".ljust(22, b"\0"))
open(sys.argv[1], "wb").write(b"\x1b[1;33mMorning\x1b[0m\r\n\x1a" + record)
PY
(cd "$work/art" && zip -q ../PACK.ZIP logo.ans)

# The text chunks of a PNG, as "Key=text" lines (tEXt and uncompressed iTXt).
png_text() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"tEXt":
        key, text = body.split(b"\0", 1)
        print(key.decode("latin-1") + "=" + text.decode("latin-1"))
    elif kind == b"iTXt":
        key, rest = body.split(b"\0", 1)
        text = rest[2:].split(b"\0", 2)[2]
        print(key.decode("latin-1") + "=" + text.decode("utf-8"))
    at += 12 + length
PY
}

# Shows the place's one file and back: the titles of the menu, of the file, of
# the menu again; Ctrl+F5 on the file writes its record into the picture.
mkdir -p "$work/home/Pictures"
for place in "$work/art" "$work/PACK.ZIP"; do
  name=$(basename "$place")
  rm -f "$work/home/Pictures/"*
  HOME="$work/home" VANTO_HOST=window VANTO_CPS=0 "$bin/ansiview" "$place" 2>/dev/null &
  pid=$!
  wait_title "VaNtO ansiview" "VaNtO ansiview — $name" && ok "$name: the menu's title" ||
    fail "$name: the menu's title: $("$probe" "VaNtO ansiview")"
  id=$(xdotool search --name "^VaNtO ansiview" | head -1)
  xdotool windowfocus --sync "$id"
  xdotool key Return
  wanted="VaNtO ansiview — logo.ans — \"Morning é\" by artist / group, 1996"
  wait_title "VaNtO ansiview" "$wanted" && ok "$name: $wanted" ||
    fail "$name: the file's title: $("$probe" "VaNtO ansiview")"
  xdotool key ctrl+F5
  picture="$work/home/Pictures/ansiview-001.png"
  for _ in $(seq 50); do [ -s "$picture" ] && break; sleep 0.1; done
  texts=$([ -s "$picture" ] && png_text "$picture")
  [ "$texts" = "$(printf 'Title=Morning é\nAuthor=artist\nCopyright=© 1996 group\nCreation Time=02 Jan 1996\nSoftware=ansiview %s' "$version")" ] &&
    ok "$name: Ctrl+F5's picture holds the record" || fail "$name: Ctrl+F5's picture's text: $texts"
  xdotool key space
  wait_title "VaNtO ansiview" "VaNtO ansiview — $name" && ok "$name: the menu's title again" ||
    fail "$name: the menu's title after the file: $("$probe" "VaNtO ansiview")"
  xdotool key Escape
  end_of "$pid"
  [ "$status" = 0 ] || fail "$name: status $status"
done

[ $failures -eq 0 ] && echo "every title named the record" && exit 0
exit 1
