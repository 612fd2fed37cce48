#!/usr/bin/env bash
# check_test_names.sh BUILD: every test of the build has a readable name
# that stays the same from build to build: no bytes of a parameter object
# (GoogleTest's fallback for a value it cannot print), no GetParam() of an
# unnamed case, and no name longer than a terminal's line and a half.
set -euo pipefail
listing=$(ctest --test-dir "$1" -N)
names=$(sed -n 's/^ *Test *#[0-9]*: //p' <<< "$listing")
[ -n "$names" ] || { echo "no tests listed in $1" >&2; exit 1; }
status=0
unreadable=$(grep -E 'GetParam|-byte object|<[0-9A-F]{2}-[0-9A-F]{2}' <<< "$names" || true)
if [ -n "$unreadable" ]; then
  echo "names with a parameter's bytes or GetParam():" >&2
  echo "$unreadable" >&2
  status=1
fi
long=$(awk 'length($0) > 120' <<< "$names")
if [ -n "$long" ]; then
  echo "names longer than 120 characters:" >&2
  echo "$long" >&2
  status=1
fi
exit $status
