#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quarnel
# need. Quick when everything is there already: apt is asked only for what
# is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # window
  qt6-base-dev qt6-svg-dev libqscintilla2-qt6-dev libgl-dev libjpeg62-turbo-dev libxcb1-dev
  qt6-translations-l10n
  # fonts metrically compatible with the ones the layouts were designed for
  fonts-liberation2 fonts-liberation fonts-dejavu-core
  # tests, fuzzing and benchmarks
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  srecord binutils hyperfine time
  # the Windows converter: the cross compiler and Wine to run its tests
  g++-mingw-w64-x86-64-posix wine64
  # installing and packaging
  desktop-file-utils appstream dpkg-dev file man-db groff-base lintian zip unzip
  # running the window without a screen, looking at it and driving it, on
  # X11 and Wayland, and listening as a screen reader does
  xvfb xauth xdotool x11-utils imagemagick openbox
  weston qt6-wayland dbus-daemon at-spi2-core python3-pyatspi
  acl attr
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root (or install the packages above) to go on." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
