#!/usr/bin/env bash
# drive_with_xdotool.sh QUARNEL QUARNEL_CONVERT SAMPLE: opens the sample
# through the file dialog, converts and saves with the keys a user presses,
# and compares the saved file with what the command-line converter writes.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb  # the real window on the virtual screen, whatever the tests around use
cp "$sample" "$work/TEST.HEX"
cd "$work"
"$quarnel" & app=$!
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "$1; the program is $(kill -0 $app 2>/dev/null && echo running || echo gone)" >&2
  xdotool search --name . 2>/dev/null | while read -r id; do xdotool getwindowname "$id"; done >&2
  exit 1
}
open_dialog() { shown Open || shown Öffnen; }
no_open_dialog() { ! open_dialog; }

wait_until 30 shown Quarnel || fail "no window Quarnel"
window=$(visible Quarnel)
# The desktop matches the window to its entry by its class, and shows the
# application's icon on it.
xprop -id "$window" WM_CLASS | grep -q '"Quarnel"$' || { xprop -id "$window" WM_CLASS >&2; exit 1; }
has_icon() { xprop -id "$window" _NET_WM_ICON | grep -q 'Icon ('; }
wait_until 10 has_icon || { echo "the window has no icon" >&2; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key ctrl+o                           # Open
wait_until 30 open_dialog || fail "no open dialog"
dialog=$(visible Open)
[ -n "$dialog" ] || dialog=$(visible Öffnen)
# Keys go where the focus is: typing waits until the dialog has it.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_until 30 has_focus "$dialog" || fail "the open dialog never had the focus"
opened=
for _ in 1 2 3; do
  xdotool key ctrl+a
  xdotool type --delay 20 "$work/TEST.HEX"
  xdotool key Return
  # The first Return may only have taken the name the completer offered.
  if wait_until 5 no_open_dialog || { xdotool key Return && wait_until 10 no_open_dialog; }; then
    opened=1
    break
  fi
done
[ -n "$opened" ] || fail "the open dialog stayed"
xdotool windowfocus --sync "$window"       # no window manager gives it back
before=$(windows_of $app)
xdotool key alt+d                            # the Datei list
wait_until 30 more_windows_than $app "$before" || fail "the Datei list did not open"
xdotool key o                                # K&onvertieren
xdotool key ctrl+s                           # Save
wait_until 60 test -e VEROVEV.HEX || fail "nothing was saved"
xdotool key ctrl+q                           # Beenden
wait_until 30 ended $app || fail "the window did not close"

"$convert" --lenient TEST.HEX | cmp - VEROVEV.HEX
echo "saved file matches quarnel-convert"
