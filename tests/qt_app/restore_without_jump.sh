#!/usr/bin/env bash
# restore_without_jump.sh QUARNEL [SCALE | xft:DPI] [first]: under a window
# manager (openbox), a window restored from the settings stands at the stored place
# and size from its first moment on the screen, never moves or resizes
# itself after, and is stored back with the same numbers at close, run after
# run; also on a scaled desktop (QT_SCALE_FACTOR=SCALE, or the desktop's
# font resolution Xft.dpi), where the window manager counts device pixels
# and the settings count the desktop's own. With "first" the first run has no
# settings: its frame stands at the first-run place, 10/10, and that is what
# it stores.
set -euo pipefail
quarnel=$1
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
scale=${2:-1}
dpi=
case $scale in
  xft:*) dpi=${scale#xft:}; scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }') ;;
  1) ;;
  *) export QT_SCALE_FACTOR=$scale ;;
esac
first=${3:-}
if [ "$first" = first ]; then
  expected=$(awk -v s="$scale" 'BEGIN { printf "%d,%d", 10 * s, 10 * s }')
else
  expected=$(awk -v s="$scale" 'BEGIN { printf "%d,%d", 200 * s, 100 * s }')
fi
fresh_home
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Velmor"
settings=$XDG_CONFIG_HOME/Velmor/Quarnel.reg
if [ "$first" != first ]; then
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0]\r\n"Sprache"=dword:00000001\r\n"WindowTop"=dword:00000064\r\n"WindowLeft"=dword:000000c8\r\n"WindowHeight"=dword:000001c2\r\n"WindowWidth"=dword:00000258\r\n\r\n' > "$settings"
  stored=$(grep Window "$settings")
fi
openbox --sm-disable >/dev/null 2>&1 & wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
# The window manager is ready once it has named itself on the root window.
wait_until 30 wm_ready || { echo "openbox did not start" >&2; exit 1; }
# Set while the window manager holds the display open: a server left by its
# last client starts afresh and forgets the resource.
[ -z "$dpi" ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"

# The frame's place and the client's size, as the X server has them.
frame_and_size() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { ax = $NF } /Absolute upper-left Y/ { ay = $NF }
    /Relative upper-left X/ { rx = $NF } /Relative upper-left Y/ { ry = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print ax - rx "," ay - ry " " w "x" h }'
}

for run in 1 2 3; do
  "$quarnel" & app=$!
  wait_until 30 shown Quarnel || { echo "run $run: no window" >&2; exit 1; }
  window=$(visible Quarnel)
  # Sampled once the window manager has put its frame round the window.
  wait_until 30 framed "$window" || { echo "run $run: the window manager never framed the window" >&2; exit 1; }
  # No event tells that a window stays where it is: it is watched for a
  # while, in which a jump the program made itself would show.
  seen=$(for _ in $(seq 30); do frame_and_size "$window"; sleep 0.05; done | sort -u)
  if [ "$(echo "$seen" | wc -l)" != 1 ]; then
    echo "run $run: the window moved or resized itself after it showed:" >&2
    echo "$seen" >&2
    exit 1
  fi
  frame=${seen%% *}
  # A frame side thinner than one of the desktop's pixels cannot be placed
  # exactly: the frame may stand less than one of them off.
  awk -v f="$frame" -v e="$expected" -v s="$scale" 'BEGIN {
    split(f, a, ","); split(e, b, ",")
    exit !((a[1] - b[1]) ^ 2 < s * s && (a[2] - b[2]) ^ 2 < s * s) }' ||
    { echo "run $run: the frame stands at $frame, not $expected" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+q
  wait_until 30 ended $app || { echo "run $run: the window did not close" >&2; exit 1; }
  now=$(grep Window "$settings")
  if [ "$first" = first ] && [ "$run" = 1 ]; then
    # The first run's place, whatever the scale; the size is the window's.
    grep -q '^"WindowTop"=dword:0000000a' "$settings" && grep -q '^"WindowLeft"=dword:0000000a' "$settings" ||
      { echo "the first run stored $now" >&2; exit 1; }
    stored=$now
    # From the second run on, the window is restored from what was stored.
    continue
  fi
  [ "$now" = "$stored" ] || { echo "run $run: stored $now" >&2; exit 1; }
done
echo "the ${first:+first-run and }restored window stood still at its place, run after run, at scale $scale"
