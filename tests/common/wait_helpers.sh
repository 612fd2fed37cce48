# What the scripts that drive a window share: sourced, not run. Waiting on
# what the window shows: every wait has a deadline and polls often, so that
# a quiet machine goes on at once and a loaded one is given time.

# wait_until SECONDS COMMAND...: until the command succeeds; fails after the
# deadline.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The id of the visible window titled exactly NAME, or nothing. The whole
# list is read: head would close the pipe early, and xdotool, killed by
# SIGPIPE while it writes the second id, would fail the pipeline (and with
# it, under set -e, the script that called this).
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p || true; }
shown() { [ -n "$(visible "$1")" ]; }
gone() { [ -z "$(visible "$1")" ]; }
# How many windows of the process PID are on the screen (a menu's list adds one).
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_of "$1")" -gt "$2" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
framed() { xwininfo -id "$1" | grep -q 'Relative upper-left Y:  *[1-9]'; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# screen_answers: waits until the virtual screen takes connections (the
# servers run with -noreset, so this check leaving does not reset them). A
# server that never answers is the machine's fault, not the program's: the
# script ends with status 75, on which on_fresh_servers.sh tries again on a
# new server.
display_answers() { xdpyinfo >/dev/null 2>&1; }
screen_answers() {
  wait_until 20 display_answers && return 0
  echo "the virtual screen $DISPLAY takes no connections" >&2
  exit 75
}

# fresh_home: a work folder of the drive's own in $work, with an empty home
# for the program's settings and a runtime folder, so that nothing of the
# machine's user or of another drive reaches the program.
fresh_home() {
  work=$(mktemp -d)
  export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}
