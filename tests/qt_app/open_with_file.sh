#!/usr/bin/env bash
# open_with_file.sh QUARNEL QUARNEL_CONVERT SAMPLE [latin1]: starts the
# window with a file on its command line, as "Open with" does, converts and
# saves with the keys a user presses, and compares the saved file with what
# the command-line converter writes. With latin1, the file and its folder
# are named "café" in Latin-1, bytes that are not UTF-8, beside a decoy
# named as Qt's decoding of those bytes would spell them: the file named
# opens, and the save lands beside it.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3 names=${4:-}
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb
folder=$work name=TEST.HEX
if [ "$names" = latin1 ]; then
  folder=$work/$(printf 'caf\xe9') name=$(printf 'caf\xe9.hex')
  decoy=$work/$(printf 'caf\xef\xbf\xbd')
  mkdir "$decoy"
  printf ':00000001FF\r\n' >"$decoy/$(printf 'caf\xef\xbf\xbd.hex')"
  mkdir "$folder"
fi
cp "$sample" "$folder/$name"
cd /
"$quarnel" "$folder/$name" & app=$!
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
wait_until 60 test -e "$folder/VEROVEV.HEX" || { echo "nothing was saved" >&2; exit 1; }
xdotool key ctrl+q
wait_until 30 ended $app || { echo "the window did not close" >&2; exit 1; }

"$convert" --lenient "$folder/$name" | cmp - "$folder/VEROVEV.HEX"
if [ -n "$names" ] && [ -e "$decoy/VEROVEV.HEX" ]; then
  echo "a listing was saved beside the decoy" >&2
  exit 1
fi
echo "the file given on the command line was opened, converted and saved"
