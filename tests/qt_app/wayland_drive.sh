#!/usr/bin/env bash
# wayland_drive.sh QUARNEL QUARNEL_CONVERT SAMPLE: under Wayland (weston,
# shown in the X server this runs in, so that keys can be sent to it), starts
# the window with a file on its command line and a stored place, converts,
# saves and quits with the keys a user presses, compares the saved file with
# what the command-line converter writes, and checks that the close stored
# the place read at start: a Wayland client cannot learn where it is.
set -euo pipefail
quarnel=$1 convert=$2 sample=$3
source "$(dirname "$0")/../common/wait_helpers.sh"
screen_answers
fresh_home
mkdir -p "$XDG_CONFIG_HOME/Velmor"
settings=$XDG_CONFIG_HOME/Velmor/Quarnel.reg
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0]\r\n"Sprache"=dword:00000001\r\n"WindowTop"=dword:00000064\r\n"WindowLeft"=dword:000000c8\r\n"WindowHeight"=dword:000001c2\r\n"WindowWidth"=dword:00000258\r\n\r\n' > "$settings"
cp "$sample" "$work/TEST.HEX"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

weston --backend=x11-backend.so --use-pixman --socket=quarnel --width=1024 --height=768 \
  --idle-time=0 > "$work/weston.log" 2>&1 & pids+=($!)
wait_until 20 test -S "$XDG_RUNTIME_DIR/quarnel" ||
  { echo "weston did not start:" >&2; cat "$work/weston.log" >&2; exit 1; }
compositor() { xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }'; }
has_compositor() { [ -n "$(compositor)" ]; }
wait_until 10 has_compositor || { echo "no weston window" >&2; exit 1; }
output=$(compositor)

# The protocol log tells when the window is configured and when it is gone.
cd /
WAYLAND_DISPLAY=quarnel QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  "$quarnel" "$work/TEST.HEX" 2> "$work/client.log" & app=$!; pids+=($app)
wait_until 30 grep -q 'xdg_toplevel@[0-9]*\.configure' "$work/client.log" ||
  { echo "the window did not show under weston" >&2; tail -5 "$work/client.log" >&2; exit 1; }
wait_until 10 grep -q 'wl_keyboard@[0-9]*\.enter' "$work/client.log" ||
  { echo "the window never had the keyboard" >&2; exit 1; }

# The window has the keyboard when the client's last keyboard event is an
# enter. Weston passes the keyboard on as the X focus of its own window
# comes and goes, which a fresh server may move once at the start.
has_keyboard() {
  grep -E 'wl_keyboard@[0-9]+\.(enter|leave)' "$work/client.log" | tail -n 1 | grep -q '\.enter('
}
focus_window() {
  has_keyboard && return
  # Focus handed from the output to itself changes nothing: it goes to the
  # root window first, so that weston sees it arrive.
  xdotool windowfocus --sync "$root" 2>/dev/null || true
  xdotool windowfocus --sync "$output" 2>/dev/null || true
  wait_until 4 has_keyboard
}
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xdotool windowfocus --sync "$output" 2>/dev/null || true
keys() { xdotool key --window "$output" "$@"; }
# Keys that come before the window is ready for them are pressed again:
# each step is repeated until what it does shows. The compositor may take a
# list's grab away at once (when the client was slower than the keys); the
# list is then asked for again.
popup_event() { grep -E 'xdg_popup@[0-9]+\.(configure|popup_done|destroy)' "$work/client.log" | tail -n 1; }
popup_open() { popup_event | grep -v discarded | grep -q '\.configure('; }
popup_closed() { popup_event | grep -q 'destroy()'; }
list_stays() {  # the list shows, and its grab is not taken away a moment later
  wait_until 4 popup_open || return 1
  # Watched a moment longer: no event says that a grab stays, and one taken
  # away comes at once if at all, so the list is given that moment.
  sleep 0.3
  popup_open
}
saved() { test -s "$work/VEROVEV.HEX"; }
step() {  # step KEY CONDITION: KEY until CONDITION holds
  local key=$1 condition=$2
  for _ in 1 2 3 4 5; do
    focus_window || true
    keys "$key"
    wait_until 4 "$condition" && return
  done
  echo "$key did nothing: $condition never held" >&2
  exit 1
}
# The Datei list, Alt held until it shows: a key released before the
# client asks for the list's grab makes the compositor refuse the grab.
datei() {
  for _ in 1 2 3 4 5; do
    focus_window || true
    xdotool keydown --window "$output" alt
    xdotool key --window "$output" d
    wait_until 4 popup_open || true
    xdotool keyup --window "$output" alt
    list_stays && return
  done
  echo "the Datei list did not stay open; the client's last pop-up and keyboard events:" >&2
  grep -E 'xdg_popup|wl_keyboard@[0-9]+\.(enter|leave)' "$work/client.log" | tail -n 20 >&2
  exit 1
}
datei
step o popup_closed                          # K&onvertieren
step ctrl+s saved                            # Save, beside the opened file
keys ctrl+q
wait_until 20 bash -c "! kill -0 $app 2>/dev/null" || { echo "the window did not close" >&2; exit 1; }

"$convert" --lenient "$work/TEST.HEX" | cmp - "$work/VEROVEV.HEX"
grep -q '"WindowTop"=dword:00000064' "$settings" && grep -q '"WindowLeft"=dword:000000c8' "$settings" ||
  { echo "the close stored a place the window was not given:" >&2; grep Window "$settings" >&2; exit 1; }
echo "under Wayland the file was converted and saved, and the stored place kept"
