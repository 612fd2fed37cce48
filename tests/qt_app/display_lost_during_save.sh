#!/usr/bin/env bash
# display_lost_during_save.sh HELPER XVFB: starts an X server of the test's
# own, lets the helper save over an old file on it and end the server once
# the save's temporary file stands, and checks that the program ended as
# the toolkit ends it, with the old file whole and no temporary file left.
set -euo pipefail
helper=$1 xvfb=$2
source "$(dirname "$0")/../common/wait_helpers.sh"
fresh_home
server=
trap '[ -z "$server" ] || kill $server 2>/dev/null || true; rm -rf "$work"' EXIT

# The server picks a free display and tells its number through a pipe.
mkfifo "$work/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
server=$!
read -r -t 30 number <"$work/display" || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=:$number QT_QPA_PLATFORM=xcb

mkdir "$work/files"
# An Intel HEX file of 1 MiB of data: its listing is saved in many pieces.
python3 - "$work/files/TEST.HEX" <<'PY'
import sys
lines = []
for upper in range(16):
    ext = bytes([2, 0, 0, 4, 0, upper])
    lines.append(":" + ext.hex().upper() + "%02X" % (-sum(ext) & 0xFF))
    for address in range(0, 0x10000, 16):
        data = bytes((address + i + upper) & 0xFF for i in range(16))
        record = bytes([16, address >> 8, address & 0xFF, 0]) + data
        lines.append(":" + record.hex().upper() + "%02X" % (-sum(record) & 0xFF))
lines.append(":00000001FF")
open(sys.argv[1], "w", newline="\r\n").write("\n".join(lines) + "\n")
PY
printf 'the old listing\r\n' >"$work/files/VEROVEV.HEX"

status=0
"$helper" "$work/files" "$server" 2>"$work/helper.log" || status=$?
cat "$work/helper.log" >&2
grep -q "ending the X server during the save" "$work/helper.log" ||
  { echo "the save never reached its temporary file" >&2; exit 1; }
[ "$status" -eq 1 ] || { echo "the program ended with $status, not as the toolkit ends it" >&2; exit 1; }
left=$(cd "$work/files" && ls -A)
expected=$(printf 'TEST.HEX\nVEROVEV.HEX')
[ "$left" = "$expected" ] || { echo "left in the folder: $left" >&2; exit 1; }
[ "$(cat "$work/files/VEROVEV.HEX")" = $'the old listing\r' ] ||
  { echo "the old file changed" >&2; exit 1; }
echo "the save cut short by the lost display left the old file whole and no temporary file"
