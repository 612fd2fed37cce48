#!/usr/bin/env bash
# check_windows_zip.sh BUILD: the zip for Windows users unpacks into one
# folder named after it, which holds exactly the two stripped programs, a
# plain-text README for Windows, the licence and the notices of everything
# linked in (as the link maps name it) with the source's location, the texts
# with CR LF line ends and no Linux paths.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null)
zip=$(ls "$out"/quarnel-*-win64.zip)
folder=$(basename "$zip" .zip)
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected=""
for name in LICENSE.txt README.txt THIRD-PARTY.txt quarnel-convert.exe quarnel.exe; do
  expected+="$folder/$name "
done
[ "$names" = "$expected" ] || { echo "the zip holds: $names" >&2; exit 1; }
for text in README.txt LICENSE.txt THIRD-PARTY.txt; do
  unzip -p "$zip" "$folder/$text" > "$out/$text"
  if grep -n $'[^\r]$\|^$' "$out/$text" | head -n 3 | grep .; then
    echo "$text: lines without CR LF" >&2; exit 1
  fi
  # Letters beyond ASCII need the UTF-8 byte-order mark, or older Notepads
  # read them in the ANSI code page; the text must be UTF-8 throughout.
  iconv -f UTF-8 -t UTF-8 "$out/$text" >/dev/null || { echo "$text is not UTF-8" >&2; exit 1; }
  if LC_ALL=C grep -q -P '[^\x00-\x7F]' "$out/$text" &&
     [ "$(head -c 3 "$out/$text" | od -An -tx1 | tr -d ' ')" != efbbbf ]; then
    echo "$text: letters beyond ASCII without the UTF-8 byte-order mark" >&2; exit 1
  fi
done
# The README's umlauts are there to need it.
[ "$(head -c 3 "$out/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  { echo "README.txt lacks the UTF-8 byte-order mark" >&2; exit 1; }
if grep -n '/dev\|/usr\|/tmp\|~/' "$out/README.txt"; then
  echo "README.txt speaks of Linux paths" >&2; exit 1
fi
grep -q 'NUL' "$out/README.txt" && grep -q 'CON' "$out/README.txt"
grep -q 'winpthreads' "$out/THIRD-PARTY.txt" && grep -q 'Source code' "$out/THIRD-PARTY.txt"
# Scintilla's licence, whole.
grep -q 'Neil Hodgson' "$out/THIRD-PARTY.txt" &&
  grep -q 'NEIL HODGSON DISCLAIMS ALL WARRANTIES' "$out/THIRD-PARTY.txt"
python3 "$(dirname "$0")/check_windows_notices.py" "$out/THIRD-PARTY.txt" \
  "$build/src/cli/quarnel-convert.exe.map" "$build/src/win_app/quarnel.exe.map"
for program in quarnel-convert.exe quarnel.exe; do
  unzip -p "$zip" "$folder/$program" > "$out/$program"
  sections=$(x86_64-w64-mingw32-objdump -h "$out/$program")
  if grep -q '\.debug' <<< "$sections"; then
    echo "$program carries debug sections" >&2; exit 1
  fi
done
echo "the Windows zip holds the stripped programs, their README, the licence and the notices"
