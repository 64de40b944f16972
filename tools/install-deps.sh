#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libarchive-dev
  zip p7zip-full jlha-utils desktop-file-utils man-db
  libgtest-dev libbenchmark-dev
  console-data console-setup-linux hershey-fonts-data
  xvfb xauth xdotool
  clang libclang-rt-14-dev
  emscripten brotli chromium firefox-esr
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
