#!/usr/bin/env bash
# screen_reader.sh QUARNEL: starts the window on an accessibility bus of its
# own (inside a D-Bus session of its own) and lets screen_reader.py listen
# and look, as a running screen reader does.
set -euo pipefail
quarnel=$1
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately & pids+=($!)
# The window asks for the accessibility bus once, as it starts: the launcher
# must own its name by then, or the session starts a second one on demand
# and the two race for it.
gdbus wait --session --timeout 30 org.a11y.Bus
# A file to convert, of more than a screenful of text so that what the
# panes tell is bigger than any one piece of it: its folder is where the
# converted file is saved.
records=$(grep -v '^:00000001FF' "$(dirname "$0")/../../examples/DATA.HEX")
for _ in $(seq 40); do printf '%s\n' "$records"; done > "$work/DATA.HEX"
printf ':00000001FF\r\n' >> "$work/DATA.HEX"
"$quarnel" "$work/DATA.HEX" & app=$!; pids+=($app)
/usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$app" "$work/DATA.HEX"
