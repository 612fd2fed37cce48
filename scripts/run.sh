#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. Without a
# display it starts the window on a virtual one, takes a screenshot after a
# few seconds, closes it, and says where the screenshot is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quarnel-runtime-XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/quarnel
fi
echo "No display: starting Quarnel on a virtual one."
shot=$PWD/build/quarnel-started.png
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  build/src/app/quarnel & app=$!
  sleep 3
  import -window root "$1"
  kill $app' _ "$shot"
echo "Quarnel started; its window is in $shot"
