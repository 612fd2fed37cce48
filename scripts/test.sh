#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest: once
# in the normal build, once for the web page (under node and in chromium),
# once in a clang build with AddressSanitizer, UndefinedBehaviorSanitizer and
# the fuzz targets, and once for the Windows programs under Wine; last, the
# programs and packages built twice more, which must come out the same. Each
# stage's time is told as it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
stage_start=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s (all so far: $((SECONDS - started)) s)"
  stage_start=$SECONDS
}
bash scripts/install-deps.sh test
stage_done "packages"

# The code keeps the house's format (.clang-format at the top).
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
stage_done "format"

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/quarnel-runtime-XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

# The four builds are CMake's presets (CMakePresets.json).
cmake --preset normal
cmake --build --preset normal -j "$jobs"
ctest --preset normal -j "$jobs"
stage_done "normal build and tests"

# The web page: built with emscripten, its own units run under node, and the
# page itself in the machine's chromium, driven by the locked puppeteer-core
# (which downloads no browser of its own).
(cd tests/web_page && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
cmake --preset web
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
stage_done "web page"

# The sanitizers look at everything but the installation checks, and each
# fuzz target runs for 20 seconds.
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
stage_done "sanitizers and fuzzing"

# The Windows programs: cross-built with MinGW-w64, their tests run under
# Wine, the command's output compared with the Linux program's byte for byte
# and the window driven with keys. The first start (the test wine.prefix,
# alone) makes the build's Wine prefix, before the tests start side by side.
# Every Wine program of the run shares one virtual screen, on which the
# window makes its windows; it never resets itself between two programs
# (-noreset), which would refuse the next one.
cmake --preset windows
cmake --build --preset windows -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c 'ctest --preset windows -R "^wine[.]prefix$" &&
  ctest --preset windows -j "$1" -E "^wine[.]prefix$"' _ "$jobs"
stage_done "Windows programs"

# Two builds of the last commit, from clean clones at two paths, give the
# same programs and packages byte for byte (on two cores about three
# minutes: the programs and packages alone, no tests).
bash scripts/check-reproducible.sh "$jobs"
stage_done "builds reproduced"
echo "== all stages: $((SECONDS - started)) s"
