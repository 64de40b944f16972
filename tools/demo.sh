#!/usr/bin/env bash
# Installs what is missing, builds, and opens a program in a window: ansiview
# on the project's sample art (default), or joinform.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-ansiview}
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"
bin=$(pwd)/build/bin
if [ "$program" = ansiview ]; then
  cd art
else
  mkdir -p build/joinform-run && cd build/joinform-run
fi
exec env VANTO_HOST="${VANTO_HOST:-window}" "$bin/$program"
