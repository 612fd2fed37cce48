#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, runs what it installed,
# and removes it again.
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "needs root and apt: skipped"
  exit 77
fi
if dpkg-query -W -f='${Status}' quarnel 2>/dev/null | grep -q 'install ok installed'; then
  echo "a quarnel package is installed on this machine already: skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'apt-get remove -y -q quarnel >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/quarnel_*.deb)
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
# Debian's own checks: no error and no warning.
if findings=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null | grep -E '^[EW]: '); then
  echo "lintian:" >&2
  echo "$findings" >&2
  exit 1
fi
# One version everywhere: the package's is the programs'.
version=$(dpkg-deb --field "$deb" Version)
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
[ "$(/usr/bin/quarnel-convert --version)" = "quarnel-convert $version" ]
[ "$(/usr/bin/quarnel --version)" = "quarnel $version" ]
man -w quarnel-convert | grep -q 'quarnel-convert.1'
man -w quarnel | grep -q 'quarnel.1'
apt-get remove -y -q quarnel >/dev/null
! command -v quarnel-convert >/dev/null
echo "package installed, tried and removed"
