#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, installed with
# dpkg, both installed programs run headless from /usr/bin (a shot and the
# way out), and the package removed again. Needs root (or sudo) and dpkg.
# A vanto-kit the machine has already (the user's own) is never removed or
# replaced: the package is then unpacked into a scratch root and its
# programs run from there instead.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

rm -f "$build"/vanto-kit_*.deb
cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null
deb=$(ls "$build"/vanto-kit_*_*.deb)
# Lintian, where it is installed, finds nothing to warn of.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" 2>/dev/null
fi
work=$(mktemp -d)
installed_before=0
dpkg-query -W -f='${Status}' vanto-kit 2>/dev/null | grep -q "install ok installed" && installed_before=1
cleanup() {
  [ $installed_before = 1 ] || $sudo dpkg -r vanto-kit >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Both programs headless from $1/usr/bin: a shot and the way out.
run_programs() {
  (cd "$work" &&
    printf 'shot ansiview.png\nkey Esc\n' > ansiview.script &&
    VANTO_HOST=headless VANTO_SCRIPT=ansiview.script "$1/usr/bin/ansiview" "$root/art" &&
    printf 'shot joinform.png\nkey Down Down Down Down Enter\n' > joinform.script &&
    VANTO_HOST=headless VANTO_SCRIPT=joinform.script "$1/usr/bin/joinform" "$work" &&
    test -s ansiview.png && test -s joinform.png)
}
# ansiview --site from $1/usr/bin: the sample art's site, with the kit's
# page in it when the build had the page's files (tools/web.sh build first),
# without it, said in one line, when not.
run_site() {
  local out="$work/site-$RANDOM"
  "$1/usr/bin/ansiview" --site "$out" "$root/art" 2>"$work/site.err"
  test -f "$out/index.html" && test -f "$out/index.json" && test -f "$out/art/LOGO.ANS.html"
  if [ -f "$build/share/vanto-kit/web/index.html" ]; then
    test -f "$1/usr/share/vanto-kit/web/index.html" || { echo "the package carries no page's files"; exit 1; }
    test -f "$out/kit/index.html" && test -f "$out/kit/ansiview.wasm" || { echo "the installed --site made no kit/"; exit 1; }
    test ! -s "$work/site.err" || { cat "$work/site.err"; exit 1; }
  else
    test ! -e "$out/kit" && grep -q "no kit/" "$work/site.err"
  fi
}
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2' <<<"$depends" || { echo "the package does not depend on SDL2"; exit 1; }
grep -q 'libarchive' <<<"$depends" || { echo "the package does not depend on libarchive"; exit 1; }

if [ $installed_before = 1 ]; then
  echo "vanto-kit $(dpkg-query -W -f='${Version}' vanto-kit) is installed on this machine: it is left as it is, and the package is tried unpacked"
  dpkg-deb -x "$deb" "$work/root"
  run_programs "$work/root"
  run_site "$work/root"
  test -f "$work/root/usr/share/mime/packages/vanto-kit.xml" && test -f "$work/root/usr/share/man/man1/ansiview.1.gz"
  echo "package smoke run: $(basename "$deb") unpacked, both programs ran from its usr/bin, ansiview made a site"
  exit 0
fi

# Its dependencies are on the machine already: the build needed them.
$sudo dpkg -i "$deb" >/dev/null
run_programs ""
run_site ""
man -w ansiview >/dev/null && man -w joinform >/dev/null
$sudo dpkg -r vanto-kit >/dev/null
test ! -e /usr/bin/ansiview && test ! -e /usr/bin/joinform
echo "package smoke run: $(basename "$deb") installed, both programs ran from /usr/bin, ansiview made a site, removed again"
