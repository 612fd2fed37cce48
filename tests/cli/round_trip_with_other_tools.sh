#!/usr/bin/env bash
# Binary data turned into Intel HEX by objcopy and by srec_cat must convert to
# a listing and back, and srec_cat must read what we write, checksums checked,
# as the same data.
set -euo pipefail
convert=$1 srec_cat=$2 objcopy=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Random data from a seed that is printed, so that a failure can be repeated
# with QUARNEL_SEED set to it.
seed=${QUARNEL_SEED:-$(date +%s)}
echo "seed $seed"
random_bytes() {
  perl -e 'srand($ARGV[0]); print map { chr(int(rand(256))) } 1 .. $ARGV[1]' "$1" "$2"
}

random_bytes "$seed" 70000 > data.bin   # more than 64 KiB: needs address records

"$objcopy" -I binary -O ihex data.bin objcopy.hex
"$srec_cat" data.bin -binary -o srec.hex -intel

for made in objcopy srec; do
  # By default the address records stop the run: a listing cannot carry
  # them, and nothing is written.
  if "$convert" --to verovev -o "$made.lst" "$made.hex" 2> refused; then
    echo "$made: address records were not refused" >&2
    exit 1
  fi
  grep -q "record type 0[2-5] .*cannot be carried by a listing" refused
  [ ! -e "$made.lst" ]
  "$convert" --to verovev --lenient -o "$made.lst" "$made.hex"
  "$convert" --to intel -o "$made.back.hex" "$made.lst"
  # Every record we write must be accepted with its checksum checked. Without
  # its address records the data beyond 64 KiB lands on the same addresses
  # again, which srec_cat is told to accept.
  "$srec_cat" -disable-sequence-warnings "$made.back.hex" -intel -contradictory-bytes=warning \
    -o - > /dev/null 2>/dev/null
  # The listing keeps counts, addresses and data but not record types, so
  # the way back turns every record into a data record: line for line, the
  # records must agree in everything but type and checksum, and data records
  # must come back exactly.
  tr -d '\r' < "$made.hex" | grep -v '^:00000001FF$' > want
  tr -d '\r' < "$made.back.hex" | grep -v '^:00000001FF$' > got
  paste -d ' ' want got | awk -v made="$made" '
    { n = 2 * substr($1, 2, 2) }
    substr($1, 8, 2) == "00" && $1 != $2 { bad = NR }
    substr($1, 1, 7) != substr($2, 1, 7) || substr($2, 8, 2) != "00" { bad = NR }
    substr($1, 10, length($1) - 11) != substr($2, 10, length($2) - 11) { bad = NR }
    END { if (bad || NR == 0) { print made ": record " bad " changed on the way back" > "/dev/stderr"; exit 1 } }'
  [ "$(wc -l < want)" = "$(wc -l < got)" ]
done

# Below 64 KiB no address records are needed: the data must come back whole.
random_bytes "$((seed + 1))" 60000 > small.bin
"$srec_cat" small.bin -binary -o small.hex -intel -disable=exec-start-address
# srec_cat opens with an address record even where none is needed.
grep -v '^:02000004' small.hex | "$convert" | "$convert" > small.back.hex
"$srec_cat" small.back.hex -intel -o small.out.bin -binary
cmp small.bin small.out.bin
echo "round trips passed"
