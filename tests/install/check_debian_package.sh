#!/usr/bin/env bash
# Builds the two Debian packages, installs them with apt, runs what they
# installed, and removes them again: quarnel-convert without Qt, quarnel
# (the window) with what it needs to draw.
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "needs root and apt: skipped"
  exit 77
fi
for package in quarnel quarnel-convert; do
  if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q 'install ok installed'; then
    echo "a $package package is installed on this machine already: skipped"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'apt-get remove -y -q quarnel quarnel-convert >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
window=$(ls "$out"/quarnel_*.deb)
command=$(ls "$out"/quarnel-convert_*.deb)
# The command needs no Qt; the window needs Qt, the SVG plugin for its tool
# bar, and recommends the Wayland plugin and the command.
commandDepends=$(dpkg-deb --field "$command" Depends)
windowDepends=$(dpkg-deb --field "$window" Depends)
commandFiles=$(dpkg-deb --contents "$command")
windowFiles=$(dpkg-deb --contents "$window")
if grep -q -i qt <<< "$commandDepends"; then echo "quarnel-convert depends on Qt" >&2; exit 1; fi
grep -q libqt6widgets6 <<< "$windowDepends"
grep -q libqt6svg6 <<< "$windowDepends"
[ "$(dpkg-deb --field "$window" Recommends)" = "qt6-wayland, quarnel-convert" ]
grep -q '/usr/bin/quarnel-convert$' <<< "$commandFiles"
if grep -q '/usr/bin/quarnel$' <<< "$commandFiles" ||
   grep -q '/usr/bin/quarnel-convert$' <<< "$windowFiles"; then
  echo "a program is in the other's package" >&2; exit 1
fi
# Debian's own checks: no error, warning or pedantic point, and none of the
# hardening or stripping notes either.
bash "$(dirname "$0")/lintian_check.sh" "$command" "$window"
# One version everywhere: the packages' are the programs'.
version=$(dpkg-deb --field "$window" Version)
[ "$(dpkg-deb --field "$command" Version)" = "$version" ]
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$command" >/dev/null
[ "$(/usr/bin/quarnel-convert --version | head -n 1)" = "quarnel-convert $version" ]
grep -q 'quarnel-convert.1' <<< "$(man -w quarnel-convert)"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$window" >/dev/null
[ "$(/usr/bin/quarnel --version | head -n 1)" = "quarnel $version" ]
grep -q '^License GPLv3+' <<< "$(/usr/bin/quarnel --version)"
grep -q 'quarnel.1' <<< "$(man -w quarnel)"
apt-get remove -y -q quarnel quarnel-convert >/dev/null
if command -v quarnel-convert >/dev/null; then echo "quarnel-convert stayed" >&2; exit 1; fi
echo "both packages installed, tried and removed"
