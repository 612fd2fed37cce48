#!/usr/bin/env bash
# The files other tools of the field write, made here with srec_cat, objcopy
# and the assembler: each converts or is refused as the table says, and each
# that converts comes back from its listing as the same data, read by
# srec_cat with its checksums checked.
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
random_bytes "$seed" 32768 > small.bin
random_bytes "$((seed + 1))" 70000 > big.bin   # more than 64 KiB

# A small program placed at address 0 whose entry point lies behind the
# first 16 bytes, as a boot loader's image would.
printf '.text\n.fill 16,1,0x90\n.globl _start\n_start: ret\n.fill 100,1,0xAB\n' > program.s
as -o program.o program.s
ld -Ttext=0 -e _start -o program.elf program.o

# name | how the file is made (it is written to $name.hex) | exit status |
# what standard error holds (an extended regular expression; empty: nothing)
cases=(
  "srec_cat|$srec_cat small.bin -binary -o srec_cat.hex -intel|0|"
  "objcopy_binary|$objcopy -I binary -O ihex small.bin objcopy_binary.hex|0|"
  "objcopy_elf_entry|$objcopy -O ihex program.elf objcopy_elf_entry.hex|0|^objcopy_elf_entry.hex:9: note: record type 03 \(start segment address\): the start address 0000:0010 is not carried by the listing"
  "srec_cat_segments|$srec_cat small.bin -binary -o srec_cat_segments.hex -intel -address-length=3|0|"
  "srec_cat_start|$srec_cat small.bin -binary -execution-start-address=0x1234 -o srec_cat_start.hex -intel|0|^srec_cat_start.hex:[0-9]+: note: record type 05 \(start linear address\): the start address 00001234 is not carried"
  "srec_cat_end_record_start|$srec_cat small.bin -binary -execution-start-address=0x0100 -o srec_cat_end_record_start.hex -intel -address-length=2|0|^srec_cat_end_record_start.hex:[0-9]+: note: record type 01 \(end of file\): the start address 0100 in its address field is not carried"
  "segment_base_below_64KiB|make_segment_file|0|"
  "srec_cat_above_64KiB|$srec_cat big.bin -binary -o srec_cat_above_64KiB.hex -intel|1|^srec_cat_above_64KiB.hex:[0-9]+: the base address 00010000 puts the record's [0-9]+ data bytes at 00010000, above FFFF, which a listing cannot carry"
  "objcopy_above_64KiB|$objcopy -I binary -O ihex big.bin objcopy_above_64KiB.hex|1|^objcopy_above_64KiB.hex:[0-9]+: the base address 00010000 puts the record's [0-9]+ data bytes at 00010000, above FFFF, which a listing cannot carry"
)

# Data below 64 KiB behind a segment base other than 0, as older tools for
# 8086 systems write it: a base of 0100 moves srec_cat's records of the small
# image up by 1000.
make_segment_file() {
  { printf ':020000020100FB\n'; "$srec_cat" small.bin -binary -o - -intel -address-length=2; } \
    > segment_base_below_64KiB.hex
}

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r name make status message <<< "$row"
  $make
  got=0
  "$convert" -o "$name.lst" "$name.hex" 2> "$name.err" || got=$?
  if [ "$got" != "$status" ]; then
    echo "$name: exit status $got, not $status: $(cat "$name.err")" >&2
    failed=1
    continue
  fi
  if { [ -z "$message" ] && [ -s "$name.err" ]; } ||
     { [ -n "$message" ] && ! grep -Eq "$message" "$name.err"; }; then
    echo "$name: standard error '$(cat "$name.err")' does not match '$message'" >&2
    failed=1
    continue
  fi
  if [ "$status" != 0 ]; then
    # A refused file leaves nothing behind.
    [ ! -e "$name.lst" ] || { echo "$name: a refused file was written" >&2; failed=1; }
    continue
  fi
  # There and back: the direction is found by the first line each time.
  "$convert" -o "$name.back.hex" "$name.lst"
  "$srec_cat" "$name.hex" -intel -o "$name.want.bin" -binary
  "$srec_cat" "$name.back.hex" -intel -o "$name.got.bin" -binary
  cmp "$name.want.bin" "$name.got.bin" || { echo "$name: the data changed on the way back" >&2; failed=1; }
done

# --lenient lists every record as the window does, address records as data
# lines at their address field: line for line the records must agree in
# everything but type and checksum, and data records must come back exactly.
for name in srec_cat_above_64KiB objcopy_above_64KiB; do
  "$convert" --to verovev --lenient -o "$name.lst" "$name.hex"
  "$convert" --to intel -o "$name.back.hex" "$name.lst"
  # Without its address records the data beyond 64 KiB lands on the same
  # addresses again, which srec_cat is told to accept.
  "$srec_cat" -disable-sequence-warnings "$name.back.hex" -intel -contradictory-bytes=warning \
    -o - > /dev/null 2>/dev/null
  tr -d '\r' < "$name.hex" | grep -v '^:00000001FF$' > want
  tr -d '\r' < "$name.back.hex" | grep -v '^:00000001FF$' > got
  paste -d ' ' want got | awk -v made="$name" '
    substr($1, 8, 2) == "00" && $1 != $2 { bad = NR }
    substr($1, 1, 7) != substr($2, 1, 7) || substr($2, 8, 2) != "00" { bad = NR }
    substr($1, 10, length($1) - 11) != substr($2, 10, length($2) - 11) { bad = NR }
    END { if (bad || NR == 0) { print made ": record " bad " changed on the way back" > "/dev/stderr"; exit 1 } }'
  [ "$(wc -l < want)" = "$(wc -l < got)" ]
done

[ "$failed" = 0 ] || exit 1
echo "round trips passed"
