#!/usr/bin/env bash
# check_windows_zip.sh BUILD: the zip for Windows users holds exactly the
# stripped program, a plain-text README for Windows, the licence and the
# runtime's notices with the source's location, the texts with CR LF line
# ends and no Linux paths.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null)
zip=$(ls "$out"/quarnel-convert-*-win64.zip)
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt README.txt THIRD-PARTY.txt quarnel-convert.exe " ] ||
  { echo "the zip holds: $names" >&2; exit 1; }
for text in README.txt LICENSE.txt THIRD-PARTY.txt; do
  unzip -p "$zip" "$text" > "$out/$text"
  if grep -n $'[^\r]$\|^$' "$out/$text" | head -n 3 | grep .; then
    echo "$text: lines without CR LF" >&2; exit 1
  fi
done
if grep -n '/dev\|/usr\|/tmp\|~/' "$out/README.txt"; then
  echo "README.txt speaks of Linux paths" >&2; exit 1
fi
grep -q 'NUL' "$out/README.txt" && grep -q 'CON' "$out/README.txt"
grep -q 'winpthreads' "$out/THIRD-PARTY.txt" && grep -q 'Source code' "$out/THIRD-PARTY.txt"
unzip -p "$zip" quarnel-convert.exe > "$out/quarnel-convert.exe"
if x86_64-w64-mingw32-objdump -h "$out/quarnel-convert.exe" | grep -q '\.debug'; then
  echo "quarnel-convert.exe carries debug sections" >&2; exit 1
fi
echo "the Windows zip holds the stripped program, its README, the licence and the notices"
