#!/usr/bin/env bash
# on_fresh_servers.sh TIMES COMMAND...: runs the command, and again up to
# TIMES times in all while it fails. For the Wayland drive: weston on a
# newly started X server now and then loses the keyboard for good right
# after giving it to the window, which no key or focus change brings back;
# a fresh server and compositor do not.
times=$1
shift
for attempt in $(seq "$times"); do
  "$@" && exit 0
  echo "attempt $attempt failed" >&2
done
exit 1
