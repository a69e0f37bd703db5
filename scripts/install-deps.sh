#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessaly needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libavcodec-extra
  libwxgtk3.2-dev
  libgtest-dev libgmock-dev nlohmann-json3-dev python3
  ffmpeg
  xvfb xauth x11-utils imagemagick
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  mediainfo
  xdg-utils
  desktop-file-utils appstream man-db groff-base bsdextrautils libxml2-utils
  xdotool libgdk-pixbuf2.0-bin librsvg2-common
  time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
