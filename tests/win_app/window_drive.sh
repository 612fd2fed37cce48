#!/usr/bin/env bash
# window_drive.sh QUARNEL_EXE QUARNEL_CONVERT_EXE SAMPLE: starts the Windows
# window under Wine with the sample, converts with Alt+D and O, saves with
# Ctrl+S and compares the saved file with what the command writes with
# --lenient; switches to English by the menu, opens Help > Info and closes
# it with Enter (Escape leaves it open), quits with Ctrl+Q, and reads the
# settings back from the registry; a second start stands where the settings
# say.
# Runs on the display the Windows tests share, which has no window manager.
set -euo pipefail
exe=$1 convert=$2 sample=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh
source "$here/../common/wait_helpers.sh"
screen_answers
work=$(mktemp -d)
app=
trap '[ -z "$app" ] || kill $app 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$sample" "$work/TEST.HEX"
cd "$work"

fail() {
  echo "$1" >&2
  xdotool search --onlyvisible --name . 2>/dev/null |
    while read -r id; do xdotool getwindowname "$id"; done >&2
  exit 1
}
# Every window on the screen: an open menu list adds one.
windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
more_than() { [ "$(windows)" -gt "$1" ]; }
at_most() { [ "$(windows)" -le "$1" ]; }
saved() { [ -s VEROVEV.HEX ]; }
# Keys go to the window with the X focus; without a window manager nobody
# gives it, so the drive does.
focus() { xdotool windowfocus --sync "$1"; }
# Opens the list of the menu with the letter and chooses the entry with the
# other letter.
choose() {
  local before
  before=$(windows)
  focus "$window"
  xdotool key "alt+$1"
  wait_until 20 more_than "$before" || fail "Alt+$1 opened no list"
  xdotool key "$2"
  wait_until 20 at_most "$before" || fail "the list of Alt+$1 stayed open"
}

# Quits with Ctrl+Q, waits for the program's end, and reads what its close
# stored into $values.
quit_and_read() {
  focus "$window"
  xdotool key ctrl+q
  wait_until 60 ended "$app" || fail "Ctrl+Q left the window open"
  wait "$app" || fail "the window ended with status $?"
  app=
  values=$(bash "$wine_run" reg query 'HKCU\Software\Velmor\Quarnel\1.0' | tr -d '\r')
}

# A first run: no settings yet.
bash "$wine_run" reg delete 'HKCU\Software\Velmor' /f >/dev/null 2>&1 || true
bash "$wine_run" "$exe" TEST.HEX & app=$!
wait_until 120 shown Quarnel || fail "no window Quarnel"
window=$(visible Quarnel)
# Where the X window stands: the client area of the first run's place,
# 10/10 (Wine draws no frame without a window manager).
at() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'; }
read -r first_x first_y < <(at "$window")

# The source pane has the focus: Ctrl+C copies there and closes nothing, so
# Convert still has a source.
focus "$window"
xdotool key ctrl+c
choose d o  # Datei > Konvertieren
focus "$window"
xdotool key ctrl+s
wait_until 60 saved || fail "Ctrl+S saved no VEROVEV.HEX"
bash "$wine_run" "$convert" --lenient TEST.HEX -o expected.hex
cmp expected.hex VEROVEV.HEX || fail "the window saved other bytes than quarnel-convert --lenient"

choose s h  # Sprache > Englisch
before=$(windows)
focus "$window"
xdotool key alt+h
wait_until 20 more_than "$before" || fail "Alt+H opened no list"
xdotool key i
wait_until 60 shown Information || fail "Help > Info showed no information dialog"
info=$(visible Information)
focus "$info"
# Escape does not close it (it has no cancel button); Enter presses OK.
xdotool key Escape
xdotool key Escape
shown Information || fail "Escape closed the information dialog"
focus "$info"
xdotool key Return
wait_until 20 gone Information || fail "Enter left the information dialog open"

quit_and_read

# What the close stored: English, and the first run's place.
echo "$values"
value() { printf '%d' "$(awk -v name="$1" '$1 == name { print $3 }' <<<"$values")"; }
[ "$(value Sprache)" = 2 ] || fail "Sprache is not 2"
[ "$(value WindowTop)" = 10 ] || fail "WindowTop is not 10"
[ "$(value WindowLeft)" = 10 ] || fail "WindowLeft is not 10"
[ "$(value WindowWidth)" -gt 0 ] && [ "$(value WindowHeight)" -gt 0 ] ||
  fail "the window's size was not stored"

# A second start reads the settings: the window stands where they say (no
# window manager moves it: it moved as far as the stored place did), and the
# close writes back what it read.
bash "$wine_run" reg add 'HKCU\Software\Velmor\Quarnel\1.0' /v WindowTop /t REG_DWORD /d 40 /f >/dev/null
bash "$wine_run" reg add 'HKCU\Software\Velmor\Quarnel\1.0' /v WindowLeft /t REG_DWORD /d 30 /f >/dev/null
bash "$wine_run" "$exe" & app=$!
wait_until 120 shown Quarnel || fail "no window Quarnel at the second start"
window=$(visible Quarnel)
read -r x y < <(at "$window")
[ $((x - first_x)) = 20 ] && [ $((y - first_y)) = 30 ] ||
  fail "the window moved by $((x - first_x)),$((y - first_y)) from 10/10, not by 20,30 to 30/40"
quit_and_read
[ "$(value Sprache)" = 2 ] && [ "$(value WindowTop)" = 40 ] && [ "$(value WindowLeft)" = 30 ] ||
  fail "the second close did not store what the start read: $values"
