#!/usr/bin/env bash
# Times quarnel-convert against the usual tools on the Intel HEX of a 64 MiB
# pseudo-random binary (185 MB, 4.2 million records) and prints the ratios and
# the peak memory of each.
#   bash bench/compare_tools.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
convert=$build/src/cli/quarnel-convert
work=${QUARNEL_BENCH_DIR:-/tmp/quarnel-bench}
mkdir -p "$work"
hex=$work/in.hex
if [ ! -s "$hex" ]; then
  "$build/bench/make_random_binary" $((64 << 20)) 1 > "$work/in.bin"
  # 16 bytes a record, as objcopy writes them and as most hex files come.
  srec_cat "$work/in.bin" -binary -o "$hex" -intel -obs=16
fi
echo "input: $(du -m "$hex" | cut -f1) MB, $(wc -l < "$hex") lines"

hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
  -n quarnel-convert "$convert $hex > /dev/null" \
  -n 'wc -l' "wc -l $hex > /dev/null" \
  -n srec_cat "srec_cat $hex -intel -o $work/srec.out.hex -intel" \
  -n objcopy "objcopy -I ihex -O ihex $hex $work/objcopy.out.hex" >/dev/null

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
mem_q=$(peak "$convert" "$hex")
mem_w=$(peak wc -l "$hex")
mem_s=$(peak srec_cat "$hex" -intel -o "$work/srec.out.hex" -intel)
mem_o=$(peak objcopy -I ihex -O ihex "$hex" "$work/objcopy.out.hex")

awk -v q="$mem_q" -v w="$mem_w" -v s="$mem_s" -v o="$mem_o" '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/ { gsub(/,/, "", $2); t[name] = $2 }
  END {
    printf "| tool | median s | vs quarnel-convert | peak MB |\n|---|---|---|---|\n"
    printf "| quarnel-convert | %.3f | 1 | %.1f |\n", t["quarnel-convert"], q / 1024
    printf "| wc -l | %.3f | %.2f | %.1f |\n", t["wc"], t["wc"] / t["quarnel-convert"], w / 1024
    printf "| srec_cat | %.3f | %.1f | %.1f |\n", t["srec_cat"], t["srec_cat"] / t["quarnel-convert"], s / 1024
    printf "| objcopy | %.3f | %.1f | %.1f |\n", t["objcopy"], t["objcopy"] / t["quarnel-convert"], o / 1024
  }' "$work/times.json"

# Memory stays flat whatever the lines: one line of 200 MB without an end.
long_line() { printf ':'; head -c $((200 << 20)) /dev/zero | tr '\0' 'A'; }
mem_line=$(long_line | /usr/bin/time -f '%M' "$convert" 2>&1 >/dev/null | tail -n 1)
echo
echo "peak memory for one line of 200 MB: $((mem_line / 1024)) MB"
