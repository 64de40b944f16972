#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
set -euo pipefail

here=$(dirname "$0")
source "$here/packages.sh"

bash "$here/apt-install.sh" "${program_packages[@]}" "${test_packages[@]}" "${page_build_packages[@]}" \
  "${browser_packages[@]}"
