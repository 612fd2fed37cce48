#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. Without a
# display it starts the window on a virtual one, takes a screenshot once the
# window shows, closes it, and says where the screenshot is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake --preset normal -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF >/dev/null
# Everything a programs-only build has, so that cmake --install build and
# cpack -G DEB work after it too.
cmake --build --preset normal -j "$(nproc)"

# A runtime folder of the run's own where the session gives none, removed
# when the program ends.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/quarnel-runtime-XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/src/qt_app/quarnel
  exit
fi
echo "No display: starting Quarnel on a virtual one."
shot=$PWD/build/quarnel-started.png
# -noreset: Xvfb would reset when its last client leaves, refusing the
# window if it connected just then.
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
  build/src/qt_app/quarnel & app=$!
  # The screenshot once the window is on the screen and has drawn itself.
  for _ in $(seq 300); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"Quarnel\"" && break
    sleep 0.05
  done
  sleep 0.5
  import -window root "$1"
  kill $app' _ "$shot"
echo "Quarnel started; its window is in $shot"
