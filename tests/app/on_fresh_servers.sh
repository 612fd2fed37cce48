#!/usr/bin/env bash
# on_fresh_servers.sh TIMES [--on STATUS] COMMAND...: runs the command, and
# again up to TIMES times in all while it fails (with --on, only while it
# fails with that status).
# - The drives end with status 75 when a newly started virtual screen takes
#   no connections, which a new server mends.
# - The Wayland drive: weston on a newly started X server now and then loses
#   the keyboard for good right after giving it to the window, which no key
#   or focus change brings back; a fresh server and compositor do not.
times=$1
shift
only=
if [ "$1" = --on ]; then
  only=$2
  shift 2
fi
for attempt in $(seq "$times"); do
  "$@"
  status=$?
  [ "$status" -ne 0 ] || exit 0
  [ -z "$only" ] || [ "$status" -eq "$only" ] || exit "$status"
  echo "attempt $attempt failed" >&2
done
exit 1
