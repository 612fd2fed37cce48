#!/usr/bin/env bash
# dialog_under_wm.sh QUARNEL [SCALE]: under a window manager (openbox), a
# message dialog and the information dialog stand with their frames at the
# centre of the screen from their first showing on; the information dialog
# offers no maximising, and comes back when the window manager minimises
# it, the main window with it. SCALE is QT_SCALE_FACTOR.
set -euo pipefail
quarnel=$1
[ "${2:-1}" = 1 ] || export QT_SCALE_FACTOR=$2
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
export QT_QPA_PLATFORM=xcb
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

normal() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }
list_dropped() { [ "$(xdotool search --onlyvisible --pid "$app" | wc -l)" -gt 1 ]; }

openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
wait_until 10 wm_ready
# A file that is not Intel HEX: opening it asks first, in a message dialog.
printf 'hello\r\n' > "$work/NOTES.TXT"
"$quarnel" "$work/NOTES.TXT" & app=$!; pids+=($app)
wait_until 30 shown Quarnel || { echo "no window" >&2; exit 1; }
window=$(visible Quarnel)

# The frame's centre, from where the X server has the client and the frame
# the window manager put round it.
frame_centre() {
  local left right top bottom
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk '{ print $3, $4, $5, $6 }')
  xwininfo -id "$1" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { printf "%d %d\n", x - l + (l + w + r) / 2, y - t + (t + h + b) / 2 }'
}
read -r _ _ screen_w screen_h < <(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print 0, 0, w, h }')

# The message dialog, centred by its frame as it first shows.
wait_until 30 shown Warnung || { echo "no message dialog" >&2; exit 1; }
message=$(visible Warnung)
wait_until 10 framed "$message" || { echo "the message dialog was never framed" >&2; exit 1; }
read -r cx cy < <(frame_centre "$message")
dx=$((cx - screen_w / 2)) dy=$((cy - screen_h / 2))
if [ ${dx#-} -gt 2 ] || [ ${dy#-} -gt 2 ]; then
  echo "the message dialog's frame is centred at $cx,$cy, not at the screen's centre" >&2
  exit 1
fi
xdotool windowfocus --sync "$message"
xdotool key n                                # Nein: the file is not loaded
wait_until 10 gone Warnung

show_info() {
  xdotool windowfocus --sync "$window"
  for _ in 1 2 3 4 5; do
    xdotool key alt+h
    wait_until 2 list_dropped && break
  done
  xdotool key Down Return                    # Hilfe, Info...
  wait_until 10 shown Information || { echo "no information dialog" >&2; exit 1; }
  dialog=$(visible Information)
  wait_until 10 framed "$dialog" || { echo "the information dialog was never framed" >&2; exit 1; }
}

for showing in first second; do
  show_info
  read -r cx cy < <(frame_centre "$dialog")
  dx=$((cx - screen_w / 2)) dy=$((cy - screen_h / 2))
  if [ ${dx#-} -gt 2 ] || [ ${dy#-} -gt 2 ]; then
    echo "$showing showing: the dialog's frame is centred at $cx,$cy, not at the screen's centre" >&2
    exit 1
  fi
  if xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
    echo "the dialog can be maximised" >&2; exit 1
  fi
  if [ $showing = second ]; then
    xdotool windowminimize --sync "$dialog"
    wait_until 10 normal "$dialog" ||
      { echo "the minimised dialog did not come back" >&2; exit 1; }
    wait_until 10 normal "$window" ||
      { echo "the main window stayed minimised" >&2; exit 1; }
  fi
  xdotool windowfocus --sync "$dialog"
  xdotool key Return                         # OK
  wait_until 10 gone Information
done
echo "the message and information dialogs stood centred by their frames; the information dialog came back when minimised"
