#!/usr/bin/env bash
# The kit in a browser page.
#
#   bash tools/web.sh          installs what is missing, builds, and serves the
#                              site on http://127.0.0.1:8000/ until stopped
#   bash tools/web.sh build    only builds, into build-web/site/
#   bash tools/web.sh test     builds, and runs the page's tests in Chromium
#                              (against the headless programs in build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
command=${1:-serve}
jobs=$(nproc 2>/dev/null || echo 2)

# emscripten's tools run on node and need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Debian's emscripten for the build; for serving and testing also Debian's
# chromium and the tests' node modules (puppeteer-core, pinned).
install_missing() {
  local missing=()
  command -v emcc >/dev/null || missing+=(emscripten)
  if [ "$command" != build ]; then command -v chromium >/dev/null || missing+=(chromium); fi
  [ ${#missing[@]} -eq 0 ] || bash tools/apt-install.sh "${missing[@]}"
  if [ "$command" != build ] && [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund)
  fi
}

build() {
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
  cmake --build build-web -j"$jobs"
}

case "$command" in
  build)
    install_missing
    build
    ;;
  serve)
    install_missing
    build
    echo "Serving the kit on http://127.0.0.1:8000/"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
    ;;
  test)
    install_missing
    build
    test -x build/bin/ansiview || { echo "build/bin/ansiview is missing: build the project first"; exit 1; }
    VANTO_SITE="$PWD/build-web/site" VANTO_BIN="$PWD/build/bin" VANTO_ART="$PWD/art" \
      node --test --test-concurrency=1 --test-timeout=180000 tests/web/*.test.js
    ;;
  *)
    echo "usage: bash tools/web.sh [build|test]" >&2
    exit 2
    ;;
esac
