#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libimgui-dev libglfw3-dev libgl-dev
  libcmark-gfm-dev libcmark-gfm-extensions-dev
  nlohmann-json3-dev
  libfreetype-dev fonts-inter fonts-dejavu-core
  libstb-dev libwebp-dev libjpeg62-turbo-dev libpng-dev librsvg2-dev libcairo2-dev libexpat1-dev
  libgtk-3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev libicu-dev
  xvfb xauth openbox xdotool imagemagick x11-utils
  fonts-wqy-microhei fonts-noto-cjk fonts-noto-color-emoji strace xclip
  g++-mingw-w64-x86-64-posix wine64
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
