#!/usr/bin/env bash
# Installs the Debian packages that Quarnel needs: `install-deps.sh run` what
# building and running it needs, `install-deps.sh test` (the default) that
# and what its tests need too. Quick when everything is there already: apt
# is asked only for what is missing.
set -euo pipefail
purpose=${1:-test}
case $purpose in
  run | test) ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # window, on X11 and Wayland desktops
  qt6-base-dev qt6-svg-dev qt6-5compat-dev libgl-dev libjpeg62-turbo-dev libxcb1-dev
  qt6-translations-l10n qt6-wayland
  # fonts metrically compatible with the ones the layouts were designed for
  fonts-liberation2 fonts-liberation fonts-dejavu-core
  # starting the window without a display, with a screenshot of it
  xvfb xauth x11-utils imagemagick
)
test_packages=(
  # tests, fuzzing and benchmarks
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  srecord binutils hyperfine time
  # the Windows converter: the cross compiler and Wine to run its tests
  g++-mingw-w64-x86-64-posix wine64
  # the Windows window's tool-bar images, drawn from their SVG files
  librsvg2-bin
  # installing and packaging
  desktop-file-utils shared-mime-info appstream dpkg-dev file man-db groff-base lintian zip unzip
  # a clean Debian 12 system to install the packages into
  mmdebstrap
  # driving the window on a virtual screen, on X11 and Wayland, and
  # listening as a screen reader does
  xdotool openbox weston dbus-daemon at-spi2-core python3-pyatspi libglib2.0-bin
  # access control lists and extended attributes kept by file replacement
  acl attr
  # the web page: built with emscripten, driven in chromium by a test
  # driver from npm
  emscripten chromium nodejs python3
)
[ "$purpose" = run ] || packages+=("${test_packages[@]}")
# npm comes with some builds of Node.js and as a package of its own with
# Debian's.
if [ "$purpose" = test ] && ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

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
