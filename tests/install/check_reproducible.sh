#!/usr/bin/env bash
# check_reproducible.sh GENERATOR SOURCE BUILD PROGRAM...: what makes two
# builds of one commit the same bytes, without building twice (that is
# scripts/check-reproducible.sh): the programs as built and the packages
# cpack -G GENERATOR makes hold no path of the source tree or the build
# folder, the Windows programs no link time, and every entry of the packages
# carries the date SOURCE_DATE_EPOCH names, or else the last commit's time.
set -euo pipefail
generator=$1 source=$2 build=$3
shift 3
epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ]; then
  if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source")" ]; then
    epoch=$(git -C "$source" log -1 --format=%ct)
  else
    # Outside a git checkout the date is the changelog's; one date for all
    # entries is what can be told here.
    epoch=same
  fi
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G "$generator" -B "$out" > "$out/cpack.log") ||
  { cat "$out/cpack.log" >&2; exit 1; }
shopt -s nullglob
packages=("$out"/*.deb "$out"/*.zip)
if [ ${#packages[@]} -eq 0 ]; then
  echo "cpack -G $generator made no package" >&2; exit 1
fi
python3 "$(dirname "$0")/check_reproducible.py" "$epoch" "$source" "$build" -- "$@" "${packages[@]}"
echo "no tree paths, no link times, and every package entry dated $epoch"
