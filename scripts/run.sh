#!/usr/bin/env bash
# Installs what is missing, builds, and runs the converter on the sample file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
build/src/cli/quarnel-convert examples/TEST.HEX
