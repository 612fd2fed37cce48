#!/usr/bin/env bash
# check_windows_zip.sh BUILD: the zip for Windows users holds exactly the
# two stripped programs, a plain-text README for Windows, the licence and
# the notices of everything linked in with the source's location, the texts
# with CR LF line ends and no Linux paths.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null)
zip=$(ls "$out"/quarnel-*-win64.zip)
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt README.txt THIRD-PARTY.txt quarnel-convert.exe quarnel.exe " ] ||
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
# Scintilla's licence, whole.
grep -q 'Neil Hodgson' "$out/THIRD-PARTY.txt" &&
  grep -q 'NEIL HODGSON DISCLAIMS ALL WARRANTIES' "$out/THIRD-PARTY.txt"
for program in quarnel-convert.exe quarnel.exe; do
  unzip -p "$zip" "$program" > "$out/$program"
  if x86_64-w64-mingw32-objdump -h "$out/$program" | grep -q '\.debug'; then
    echo "$program carries debug sections" >&2; exit 1
  fi
done
echo "the Windows zip holds the stripped programs, their README, the licence and the notices"
