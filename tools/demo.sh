#!/usr/bin/env bash
# Installs what the two programs need to build and run (not the tests' or
# the page's tools), builds only the programs, and opens one in a window:
# ansiview on the project's sample art (default), or joinform.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-ansiview}
source tools/packages.sh
bash tools/apt-install.sh "${program_packages[@]}"
# A folder of its own: the test build's settings stay as they are.
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTO_TESTS=OFF -DVANTO_BENCHMARKS=OFF >/dev/null
cmake --build build-demo -j"$(nproc 2>/dev/null || echo 2)" --target ansiview joinform
bin=$(pwd)/build-demo/bin
if [ "$program" = ansiview ]; then
  cd art
else
  mkdir -p build-demo/joinform-run && cd build-demo/joinform-run
fi
exec env VANTO_HOST="${VANTO_HOST:-window}" "$bin/$program"
