#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of the build's own, quietly,
# and with a UTF-8 locale so that arguments reach it as UTF-16 unharmed.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/quarnel-wine-$(id -u)}
export WINEDEBUG=-all
export LANG=C.UTF-8 LC_ALL=C.UTF-8
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
