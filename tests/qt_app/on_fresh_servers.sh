#!/usr/bin/env bash
# on_fresh_servers.sh TIMES [--on STATUS] COMMAND...: runs the command, and
# again up to TIMES times in all while it fails (with --on, only while it
# fails with that status, or when a program it started never reached its
# screen: Qt's "could not connect to display").
# - A virtual screen that takes no connections is the machine's fault, not
#   the program's; the drives end with status 75 when theirs never answers,
#   and a new server mends it.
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
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in $(seq "$times"); do
  "$@" 2> >(tee "$log" >&2)
  status=$?
  wait $! 2>/dev/null  # everything the attempt said is in the log
  [ "$status" -ne 0 ] || exit 0
  if [ -n "$only" ] && grep -q 'could not connect to display' "$log"; then
    status=$only
  fi
  [ -z "$only" ] || [ "$status" -eq "$only" ] || exit "$status"
  echo "attempt $attempt failed" >&2
done
exit 1
