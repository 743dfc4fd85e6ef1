#!/usr/bin/env bash
# Installs the Debian 12 packages the editor, its tools and its tests need.
# Quick when everything is already there; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source libhidapi-dev libcurl4-openssl-dev libexpat1-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libfftw3-dev libgtest-dev libgmock-dev libbenchmark-dev libresample1-dev
  xvfb xauth xdotool x11-utils fontconfig fonts-dejavu-core imagemagick
  zip unzip sox
  python3 desktop-file-utils appstream dpkg-dev file clang-format
  qemu-system-x86 linux-image-amd64 busybox-static udev kmod
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
