#!/usr/bin/env bash
# command_line.sh QUARNEL: what the window program answers on its command
# line without opening a window: usage and status 2 for an option it does
# not know, as GNU programs do, and its version in the GNU form.
set -euo pipefail
quarnel=$1
unset DISPLAY WAYLAND_DISPLAY
status=0
"$quarnel" --bogus > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || { echo "--bogus: status $status" >&2; exit 1; }
[ ! -s out.txt ] || { echo "--bogus wrote to standard output" >&2; exit 1; }
head -n 1 err.txt | grep -qx "quarnel: unknown option '--bogus'" || { cat err.txt >&2; exit 1; }
grep -q '^Usage: quarnel \[FILE\]' err.txt
status=0
"$quarnel" -x 2> err.txt || status=$?
[ "$status" = 2 ]
"$quarnel" --version > out.txt
head -n 1 out.txt | grep -qx "quarnel [0-9.]*"
grep -q '^Copyright (C) ' out.txt
grep -q '^License GPLv3+' out.txt
grep -q 'NO WARRANTY' out.txt
# --help in the GNU form: both options, where to report bugs, the home page.
help=$("$quarnel" --help)
for part in '^Usage: quarnel' '--help' '--version' '^Report bugs to: <https://' '^Quarnel home page: <https://'; do
  grep -q -e "$part" <<< "$help" || { echo "--help lacks $part" >&2; exit 1; }
done
rm -f out.txt err.txt
echo "unknown options refused with usage and status 2; --version in the GNU form"
