#!/usr/bin/env bash
# readme_examples.sh CONVERT README EXAMPLES: the README's examples of the
# command work as written, in order, from a copy of the examples folder, and
# what the README says of where examples/TEST.HEX stops is where it stops.
set -euo pipefail
convert=$1 readme=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples" "$work/examples"
cd "$work"

# The block of examples: each line that starts the built command.
mapfile -t commands < <(sed -n 's/^    build\/src\/cli\/quarnel-convert \([^#]*\)#.*$/\1/p' "$readme")
[ "${#commands[@]}" -ge 3 ] || { echo "no examples found in $readme" >&2; exit 1; }
for arguments in "${commands[@]}"; do
  # The arguments are the README's own words, split as the shell splits them.
  read -r -a words <<< "$arguments"
  if ! "$convert" "${words[@]}" > /dev/null 2> errors; then
    echo "README example failed: quarnel-convert $arguments" >&2
    cat errors >&2
    exit 1
  fi
done
if ! cmp -s examples/DATA.HEX DATA.BACK.HEX; then
  echo "the README's way there and back does not give examples/DATA.HEX again" >&2
  exit 1
fi

# Where the checked command stops on examples/TEST.HEX, as an ordinal word.
if "$convert" examples/TEST.HEX > /dev/null 2> errors; then
  echo "examples/TEST.HEX converts without --lenient; the README says it stops" >&2
  exit 1
fi
line=$(sed -n 's/^examples\/TEST\.HEX:\([0-9]*\):.*/\1/p' errors | head -n 1)
ordinals=(zeroth first second third fourth fifth)
said=$(tr '\n' ' ' < "$readme" | grep -o '`examples/TEST.HEX` without `--lenient` stops at its [a-z]* line' || true)
expected="\`examples/TEST.HEX\` without \`--lenient\` stops at its ${ordinals[$line]} line"
if [ "$said" != "$expected" ]; then
  echo "the README says: ${said:-nothing}" >&2
  echo "the command stops at line $line: $(cat errors)" >&2
  exit 1
fi
