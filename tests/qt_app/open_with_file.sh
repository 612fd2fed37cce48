#!/usr/bin/env bash
# open_with_file.sh QUARNEL QUARNEL_CONVERT SAMPLE: starts the window with a
# file on its command line, as "Open with" does, converts and saves with the
# keys a user presses, and compares the saved file with what the
# command-line converter writes.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb
cp "$sample" "$work/TEST.HEX"
cd /
"$quarnel" "$work/TEST.HEX" & app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

wait_until 30 shown Quarnel || { echo "no window" >&2; exit 1; }
window=$(visible Quarnel)
# The file opens once the window stands; keys pressed meanwhile wait their
# turn behind it.
xdotool windowfocus --sync "$window"
before=$(windows_of $app)
xdotool key alt+d                            # the Datei list
wait_until 30 more_windows_than $app "$before" || { echo "the Datei list did not open" >&2; exit 1; }
xdotool key o                                # K&onvertieren
xdotool key ctrl+s                           # Save, beside the opened file
wait_until 60 test -e "$work/VEROVEV.HEX" || { echo "nothing was saved" >&2; exit 1; }
xdotool key ctrl+q
wait_until 30 ended $app || { echo "the window did not close" >&2; exit 1; }

"$convert" --lenient "$work/TEST.HEX" | cmp - "$work/VEROVEV.HEX"
echo "the file given on the command line was opened, converted and saved"
