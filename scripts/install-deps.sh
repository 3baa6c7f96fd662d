#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and
# fuzzing need. Safe to run again: it only calls apt-get for what is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache make pkg-config clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-image-formats-plugins libturbojpeg0-dev libjpeg-dev libpng-dev
  libgif-dev libffi-dev zlib1g-dev libtiff-dev
  qt6-svg-dev libemf2svg-dev libuemf-dev libfontconfig-dev libwmf-dev libxcb1-dev
  # tests and their oracles
  libgtest-dev libgmock-dev imagemagick libjpeg-turbo-progs icoutils qpdf poppler-utils
  pngcheck gifsicle emf2svg libwmf-bin librsvg2-bin libtiff-tools
  xvfb xauth x11-utils xdotool
  # font metrics for the PDF writer
  fonts-urw-base35
  # fonts the windows are rendered with, and that text images draw with in
  # place of the original faces
  fonts-dejavu-core fonts-liberation2
  # benchmarks
  img2pdf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
