#!/usr/bin/env bash
# The viewer's unpaced viewing compiled to WebAssembly and run under node,
# against the native view_bench: how much of the page's speed the wasm code
# itself takes, and how much Asyncify does.
#
#   tools/wasm-view-bench.sh [ART] [RUNS]
#
# Needs `bash tools/web.sh build` first (its libraries in build-web/, with
# the page's compile options) and, for the default ART, a native build's
# build-release/bench/REAL.ANS (view_bench's drawn art). Links two programs
# into build-web/wasm-view-bench/: `plain`, with no Asyncify, and `page`,
# with the page's Asyncify options (web/site.cmake), and runs each. Pin it
# to a core (`taskset -c N`) to compare with
# `taskset -c N build-release/bin/view_bench --benchmark_filter='ViewingLoop/.*/1'`.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
art=${1:-$here/build-release/bench/REAL.ANS}
runs=${2:-7}
web=$here/build-web
out=$web/wasm-view-bench
export NODE_PATH=/usr/share/nodejs
[ -f "$web/libansiview_core.a" ] || { echo "build-web has no libraries: run bash tools/web.sh build first" >&2; exit 1; }
[ -f "$art" ] || { echo "no art file $art" >&2; exit 1; }
mkdir -p "$out"
# The page's Asyncify options, as web/site.cmake gives them to ansiview.
remove=$(grep -o -- '-sASYNCIFY_REMOVE=[^"]*' "$web/CMakeFiles/ansiview.dir/link.txt" || true)
em++ -std=c++20 -O2 -DNDEBUG -fexceptions -msimd128 -msse2 -I"$here" -c "$here/tools/wasm_view_bench.cpp" -o "$out/driver.o"
libs=("$web"/libansiview_core.a "$web"/libplatform_hosts.a "$web"/libplatform_services.a
      "$web"/libplatform_devices.a "$web"/libglyph_data.a)
link() {
    local name=$1
    shift
    em++ -O2 -fexceptions -msimd128 "$@" "$out/driver.o" "${libs[@]}" -sNODERAWFS -sALLOW_MEMORY_GROWTH \
        -sENVIRONMENT=node -o "$out/$name.js"
}
link plain
link page -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 ${remove:+"$remove"}
for name in plain page; do
    echo "$name ($(stat -c %s "$out/$name.wasm") bytes of wasm):"
    # Debian's emscripten loads its wasm by node's file functions, not fetch.
    node --no-experimental-fetch "$out/$name.js" "$art" "$runs"
done
