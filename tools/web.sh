#!/usr/bin/env bash
# The kit in a browser page.
#
#   bash tools/web.sh          installs what is missing, builds, and serves the
#                              site on http://127.0.0.1:8000/ until stopped
#                              (PORT=8080 for another port)
#   bash tools/web.sh build    only builds, into build-web/site/
#   bash tools/web.sh test     builds, and runs the page's tests in Chromium
#                              and in Firefox at once (against the headless
#                              programs in build/bin); VANTO_BROWSERS=chromium
#                              (or firefox) runs them in one only
set -euo pipefail
cd "$(dirname "$0")/.."
command=${1:-serve}
jobs=$(nproc 2>/dev/null || echo 2)

# emscripten's tools run on node and need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Debian's emscripten for the build (and brotli for the site's .br copies,
# and the source packages of the pack reader's libraries);
# for serving and testing also Debian's chromium and firefox-esr and the
# tests' node modules (puppeteer-core, pinned).
install_missing() {
  source tools/packages.sh
  local missing=()
  command -v emcc >/dev/null || missing+=("${page_build_packages[0]}")
  command -v brotli >/dev/null || missing+=("${page_build_packages[1]}")
  if [ "$command" != build ]; then command -v chromium >/dev/null || missing+=("${browser_packages[0]}"); fi
  if [ "$command" = test ]; then command -v firefox-esr >/dev/null || missing+=("${browser_packages[1]}"); fi
  [ ${#missing[@]} -eq 0 ] || bash tools/apt-install.sh "${missing[@]}"
  # Debian's sources of libarchive and its compression libraries, which the
  # build compiles for the page's pack reader.
  bash tools/web-pack-libraries.sh fetch build-web/pack-libraries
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
    port=${PORT:-8000}
    [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
      { echo "PORT must be a port number (1-65535), not \"$port\"" >&2; exit 2; }
    install_missing
    build
    echo "Serving the kit on http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
    ;;
  test)
    install_missing
    build
    test -x build/bin/ansiview || { echo "build/bin/ansiview is missing: build the project first"; exit 1; }
    # Each browser's tests beside the other's (a browser waits on its page
    # most of the time), each told in one piece once it is done.
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
    pids=()
    browsers=(${VANTO_BROWSERS:-chromium firefox})
    for browser in "${browsers[@]}"; do
      VANTO_BROWSER="$browser" VANTO_SITE="$PWD/build-web/site" VANTO_BIN="$PWD/build/bin" VANTO_ART="$PWD/art" \
        node --test --test-concurrency=1 --test-timeout=180000 tests/web/*.test.js >"$logs/$browser" 2>&1 &
      pids+=($!)
    done
    failed=0
    for i in "${!browsers[@]}"; do
      status=0
      wait "${pids[$i]}" || status=$?
      echo "The page's tests in ${browsers[$i]}"
      cat "$logs/${browsers[$i]}"
      [ $status -eq 0 ] || { echo "The page's tests failed in ${browsers[$i]}"; failed=1; }
    done
    exit $failed
    ;;
  *)
    echo "usage: bash tools/web.sh [build|test]" >&2
    exit 2
    ;;
esac
