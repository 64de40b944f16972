#!/usr/bin/env bash
# The kit's helper libraries are loaded only when used: a headless start to
# the menu and out loads neither SDL2, X11 nor libarchive; an art file, told
# from archives by its first bytes, and a ZIP pack, read by our own readers,
# none of them either; a tar pack loads libarchive and
# still no SDL2. A program whose helper library is missing says so in one
# line, with status 3 (a contact sheet of a pack too).
set -euo pipefail
bin=$1
art=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

printf 'key Esc\n' >"$work/esc.txt"
mkdir "$work/pack"
cp "$art"/*.ANS "$work/pack/"
(cd "$work/pack" && python3 -c '
import sys, zipfile
with zipfile.ZipFile("../pack.zip", "w") as z:
    for name in sys.argv[1:]: z.write(name)
' *.ANS
tar cf ../pack.tar *.ANS)

# The objects the loader brings in for one run, by their file names
# (joinform ends with the script, 124, as it waits at its menu).
loaded() {
  { LD_DEBUG=files VANTO_HOST=headless VANTO_SCRIPT="$work/esc.txt" "$@" 2>&1 >/dev/null || true; } |
    sed -n 's/.*file=\([^ ]*\).*\[0\];  needed by.*/\1/p; s/.*file=\([^ ]*\).*\[0\];  dynamically loaded by.*/\1/p' |
    sed 's|.*/||' | sort -u
}

menu=$(loaded "$bin/ansiview" "$art")
if grep -qE 'libSDL2|libX11|libarchive' <<<"$menu"; then
  fail "a headless start to the menu loads $(grep -E 'libSDL2|libX11|libarchive' <<<"$menu" | tr '\n' ' ')"
else
  ok "a headless start to the menu loads no SDL2, X11 or libarchive"
fi
grep -q libpng <<<"$menu" && ok "and still loads what it links (libpng)" ||
  fail "the loader's list is not understood: $menu"

file=$(loaded "$bin/ansiview" "$art/LOGO.ANS")
! grep -qE 'libSDL2|libX11|libarchive' <<<"$file" && ok "an art file loads none of them" ||
  fail "an art file loads $(grep -E 'libSDL2|libX11|libarchive' <<<"$file" | tr '\n' ' ')"
zip=$(loaded "$bin/ansiview" "$work/pack.zip")
! grep -qE 'libSDL2|libX11|libarchive' <<<"$zip" && ok "a ZIP pack loads none of them" ||
  fail "a ZIP pack loads $(grep -E 'libSDL2|libX11|libarchive' <<<"$zip" | tr '\n' ' ')"
pack=$(loaded "$bin/ansiview" "$work/pack.tar")
grep -q libarchive <<<"$pack" && ok "a tar pack loads libarchive" || fail "a tar pack does not load libarchive: $pack"
! grep -qE 'libSDL2|libX11' <<<"$pack" && ok "and no SDL2 or X11" || fail "a headless pack loads SDL2 or X11"

joinform=$(loaded "$bin/joinform" "$work")
! grep -qE 'libSDL2|libX11|libarchive' <<<"$joinform" && ok "joinform headless loads none of them" ||
  fail "joinform headless loads $(grep -E 'libSDL2|libX11|libarchive' <<<"$joinform" | tr '\n' ' ')"

# The programs alone, without the lib/ beside their bin/.
mkdir "$work/bin"
cp "$bin/ansiview" "$work/bin/"
# The menu, a contact sheet and an export of a member of the pack alike.
for form in menu sheet export; do
  status=0
  if [ $form = menu ]; then
    VANTO_HOST=headless VANTO_SCRIPT="$work/esc.txt" "$work/bin/ansiview" "$work/pack.tar" 2>"$work/err" >/dev/null ||
      status=$?
  elif [ $form = export ]; then
    member=$(cd "$work/pack" && ls *.ANS | head -1)
    "$work/bin/ansiview" --export "$work/sheet.png" "$work/pack.tar:$member" 2>"$work/err" >/dev/null || status=$?
  else
    "$work/bin/ansiview" --sheet "$work/sheet.png" "$work/pack.tar" 2>"$work/err" >/dev/null || status=$?
  fi
  if [ $status = 3 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q 'libvanto-pack.so' "$work/err" &&
    [ ! -e "$work/sheet.png" ]; then
    ok "no pack library ($form): status 3, one line"
  else
    fail "no pack library ($form): status $status, $(cat "$work/err")"
  fi
done
status=0
VANTO_HOST=window DISPLAY=:0 VANTO_SCRIPT="$work/esc.txt" "$work/bin/ansiview" "$art" 2>"$work/err" >/dev/null ||
  status=$?
if [ $status = 3 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q 'libvanto-window.so' "$work/err"; then
  ok "no window library: status 3, one line"
else
  fail "no window library: status $status, $(cat "$work/err")"
fi
status=0
VANTO_HOST=headless VANTO_SCRIPT="$work/esc.txt" "$work/bin/ansiview" "$art" >/dev/null 2>&1 || status=$?
[ $status = 0 ] && ok "and without either, the headless menu still runs" || fail "headless without them: status $status"
status=0
VANTO_HOST=headless VANTO_SCRIPT="$work/esc.txt" "$work/bin/ansiview" "$work/pack.zip" >/dev/null 2>&1 || status=$?
[ $status = 0 ] && ok "and so does a ZIP pack" || fail "a ZIP pack without them: status $status"

[ $failures = 0 ]
