#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest: once
# in the normal build, once in a clang build with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets, and once for the Windows
# converter under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

# The code keeps the house's format (.clang-format at the top).
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/quarnel-runtime-XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_TESTS=ON \
  -DQUARNEL_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --no-tests=error

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUARNEL_FUZZ=ON -DQUARNEL_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
# The installation checks ran above; the sanitizers look at everything else,
# and each fuzz target runs for 20 seconds. The Wayland drive ran above too:
# under the sanitizers the window is slow enough that weston takes a menu
# list's grab away before it is used, now and then.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --no-tests=error \
  -E '^install\.|^app\.wayland_drive$'

# The Windows converter: cross-built with MinGW-w64, its tests run under
# Wine, and its output compared with the Linux program's byte for byte. The
# first start makes Wine's prefix, before the tests start side by side.
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUARNEL_GUI=OFF -DQUARNEL_BENCH=OFF -DQUARNEL_LINUX_CONVERT="$PWD/build/src/cli/quarnel-convert"
cmake --build build-windows -j "$jobs"
bash cmake/wine-run.sh build-windows/src/cli/quarnel-convert.exe --version
ctest --test-dir build-windows -j "$jobs" --output-on-failure --no-tests=error
