#!/usr/bin/env bash
# open_with_file.sh QUARNEL QUARNEL_CONVERT SAMPLE: starts the window with a
# file on its command line, as "Open with" does, converts and saves with the
# keys a user presses, and compares the saved file with what the
# command-line converter writes.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$sample" "$work/TEST.HEX"
cd /
"$quarnel" "$work/TEST.HEX" & app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Quarnel$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep 1                                      # the file opens once the window stands
xdotool windowfocus --sync "$window"
xdotool key alt+d                            # the Datei list
sleep 0.5
xdotool key o                                # K&onvertieren
sleep 1
xdotool key ctrl+s                           # Save, beside the opened file
sleep 1
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done

"$convert" --lenient "$work/TEST.HEX" | cmp - "$work/VEROVEV.HEX"
echo "the file given on the command line was opened, converted and saved"
