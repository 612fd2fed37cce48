#!/usr/bin/env bash
# drive_with_xdotool.sh QUARNEL QUARNEL_CONVERT SAMPLE: opens the sample
# through the file dialog, converts and saves with the keys a user presses,
# and compares the saved file with what the command-line converter writes.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export QT_QPA_PLATFORM=xcb  # the real window on the virtual screen, whatever the tests around use
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$sample" "$work/TEST.HEX"
cd "$work"
"$quarnel" & app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

wait_for() {  # wait_for NAME: the id of the window titled NAME
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $1; the program is $(kill -0 $app 2>/dev/null && echo running || echo gone)" >&2
  xdotool search --name . 2>/dev/null | while read -r id; do xdotool getwindowname "$id"; done >&2
  return 1
}

window=$(wait_for Quarnel)
xdotool windowfocus --sync "$window"
xdotool key ctrl+o                           # Open
sleep 1
xdotool type --delay 20 "$work/TEST.HEX"
sleep 0.5
xdotool key Return
sleep 1
# The first Return may only have taken the name the completer offered.
if xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 ||
   xdotool search --onlyvisible --name '^Öffnen$' >/dev/null 2>&1; then
  xdotool key Return
  sleep 1
fi
xdotool windowfocus --sync "$window"       # no window manager gives it back
xdotool key alt+d                            # the Datei list
sleep 0.5
xdotool key o                                # K&onvertieren
sleep 1
xdotool key ctrl+s                           # Save
sleep 1
xdotool key ctrl+q                           # Beenden
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done

"$convert" --lenient TEST.HEX | cmp - VEROVEV.HEX
echo "saved file matches quarnel-convert"
