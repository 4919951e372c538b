#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing.
# Usage: scripts/deps.sh [build|test|web]
set -euo pipefail

build_packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
  libbenchmark-dev libsdl2-dev libx11-dev libcli11-dev libpng-dev libsndfile1-dev
  libsamplerate0-dev help2man libdbus-1-dev libimgui-dev)
test_packages=(xvfb xdotool imagemagick x11-utils openbox clang libclang-rt-14-dev)
# The web page's build and its browser tests.
web_packages=(emscripten node-acorn nodejs chromium)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  test) wanted+=("${test_packages[@]}") ;;
  web) wanted+=("${web_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
