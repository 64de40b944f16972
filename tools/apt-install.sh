#!/usr/bin/env bash
# Installs those of the Debian packages named that are missing (apt,
# non-interactive, as root or through sudo). Another apt at work (an upgrade
# in the background) is waited for, up to ten minutes, instead of failing.
# Usage: apt-install.sh PACKAGE...
set -euo pipefail
wait_seconds=600

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# DPkg::Lock::Timeout covers dpkg's lock, not the package lists' lock that
# `apt-get update` takes: that one is tried again while another apt holds it.
waited=0
until output=$($sudo apt-get update -q 2>&1); do
  if ! grep -q 'Could not get lock' <<<"$output" || [ $waited -ge $wait_seconds ]; then
    echo "$output" >&2
    exit 1
  fi
  [ $waited -eq 0 ] && echo "waiting for another apt to finish ..."
  sleep 5
  waited=$((waited + 5))
done
$sudo apt-get install -y -q -o DPkg::Lock::Timeout=$wait_seconds --no-install-recommends "${missing[@]}"
