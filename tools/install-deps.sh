#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libarchive-dev
  zip unzip p7zip-full jlha-utils desktop-file-utils man-db
  libgtest-dev libbenchmark-dev
  console-data console-setup-linux hershey-fonts-data
  arj
  xvfb xauth xdotool
  clang libclang-rt-14-dev
  emscripten brotli chromium firefox-esr
  ansilove bc time
)

bash "$(dirname "$0")/apt-install.sh" "${packages[@]}"
