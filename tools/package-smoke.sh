#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, installed with
# dpkg, both installed programs run headless from /usr/bin (a shot and the
# way out), and the package removed again. Needs root (or sudo) and dpkg.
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
cleanup() {
  $sudo dpkg -r vanto-kit >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# Its dependencies are on the machine already: the build needed them.
$sudo dpkg -i "$deb" >/dev/null
dpkg -s vanto-kit | grep -q '^Depends: .*libsdl2' || { echo "the package does not depend on SDL2"; exit 1; }
dpkg -s vanto-kit | grep -q '^Depends: .*libarchive' || { echo "the package does not depend on libarchive"; exit 1; }

cd "$work"
printf 'shot ansiview.png\nkey Esc\n' > ansiview.script
VANTO_HOST=headless VANTO_SCRIPT=ansiview.script /usr/bin/ansiview "$root/art"
printf 'shot joinform.png\nkey Down Down Down Down Enter\n' > joinform.script
VANTO_HOST=headless VANTO_SCRIPT=joinform.script /usr/bin/joinform "$work"
test -s ansiview.png && test -s joinform.png
man -w ansiview >/dev/null && man -w joinform >/dev/null

$sudo dpkg -r vanto-kit >/dev/null
test ! -e /usr/bin/ansiview && test ! -e /usr/bin/joinform
echo "package smoke run: $(basename "$deb") installed, both programs ran from /usr/bin, removed again"
