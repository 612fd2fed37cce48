#!/usr/bin/env bash
# check_clean_system.sh BUILD: the two packages installed with apt into a
# clean, minimal Debian 12 system (made by mmdebstrap from Debian's
# packages), as a new user installs them; the window started there on a
# virtual screen must show its tool bar's icons and open Hilfe > Info.
# Nothing but what the packages name may make the window work.
set -euo pipefail
build=$1
source "$(dirname "$0")/../common/wait_helpers.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null; then
  echo "needs root and mmdebstrap: skipped"
  exit 77
fi
work=$(mktemp -d)
root=$work/root
display=
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  for mount in "$root/tmp/.X11-unix" "$root/proc"; do
    mountpoint -q "$mount" && umount "$mount"
  done
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/debs" >/dev/null)
mmdebstrap --quiet --variant=apt --mode=root bookworm "$root"
cp "$work"/debs/*.deb "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
chroot "$root" apt-get update -q >/dev/null
# As a user installs them: with what they recommend.
debs=()
for deb in "$root"/tmp/quarnel*.deb; do debs+=("/tmp/${deb##*/}"); done
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${debs[@]}" >/dev/null

# The virtual screen runs here; the window inside the clean system reaches
# it through the X socket's folder.
for number in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || { display=:$number; break; }
done
# -noreset: the check below is a client that leaves; a reset would refuse the
# window if it connected just then.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
wait_until 10 xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "no X server" >&2; exit 1; }
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mkdir -m 700 "$root/tmp/runtime"
chroot "$root" env -i DISPLAY="$display" HOME=/root XDG_RUNTIME_DIR=/tmp/runtime \
  QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin quarnel > "$work/window.log" 2>&1 & app=$!
pids+=($app)
wait_until 60 shown Quarnel || { echo "no window:" >&2; cat "$work/window.log" >&2; exit 1; }
window=$(visible Quarnel)
# The tool bar, drawn: its icons give it colours, where buttons without
# their pictures stay grey, as do the menu bar above it and the buttons'
# frames. Its saturated pixels are counted until the window has painted.
colourful=0
toolbar_coloured() {
  import -window "$window" "$work/window.png" 2>/dev/null || return 1
  colourful=$(convert "$work/window.png" -crop 200x24+4+34 +repage -colorspace HSL -channel G \
    -separate +channel -threshold 30% -format '%[fx:round(mean*w*h)]' info:)
  [ "$colourful" -ge 100 ]
}
if ! wait_until 15 toolbar_coloured; then
  echo "the tool bar has $colourful coloured pixels: no icons" >&2
  cp "$work/window.png" "$build/clean-system-window.png"
  exit 1
fi
# Hilfe > Info opens the information dialog.
xdotool windowfocus --sync "$window"
for _ in 1 2 3 4 5; do
  xdotool key alt+h
  wait_until 2 more_windows_than "$app" 1 && break
done
xdotool key Down Return
wait_until 20 shown Information || { echo "Hilfe > Info opened nothing" >&2; exit 1; }
echo "installed into a clean Debian 12: the tool bar shows its icons and Hilfe > Info opens"
