#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the page's build, the plain build, the
# Debian package installed, run and removed again (or, when a vanto-kit is
# installed already, unpacked aside and run from there), the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (the tests under Xvfb
# among them, each on a display of its own), both programs built for the
# browser and their page tested in Chromium and Firefox, and every fuzz
# target for a bounded time (FUZZ_SECONDS, default 45), one a core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

bash tools/install-deps.sh

# The page first: the build takes its files into the package (and into
# ansiview --site's kit/).
echo "== the page's build"
bash tools/web.sh build

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Debian package: build, install, run, remove"
bash tools/package-smoke.sh build

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVANTO_SANITIZE=ON -DVANTO_BENCHMARKS=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== the page in a browser"
bash tools/web.sh test

echo "== fuzzing, ${FUZZ_SECONDS:-45} s a target"
bash tools/fuzz.sh

echo "== all tests passed"
