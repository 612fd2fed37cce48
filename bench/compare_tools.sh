#!/usr/bin/env bash
# Times quarnel-convert and the window against the usual tools on the Intel
# HEX of a 64 MiB pseudo-random binary (185 MB, 4.2 million records) and
# prints every figure the README shows, measured in one run. Output goes to
# /dev/null through the shell, never through a program's -o.
#   bash bench/compare_tools.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
convert=$build/src/cli/quarnel-convert
work=${QUARNEL_BENCH_DIR:-/tmp/quarnel-bench}
mkdir -p "$work"
full=$work/in.hex
hex=$work/records.hex
lst=$work/records.lst
if [ ! -s "$hex" ]; then
  "$build/bench/make_random_binary" $((64 << 20)) 1 > "$work/in.bin"
  # 16 bytes a record, as objcopy writes them and as most hex files come.
  srec_cat "$work/in.bin" -binary -o "$full" -intel -obs=16
  # The command converts the data records alone: a listing cannot carry the
  # address records. The other tools read the whole file.
  grep -v '^:02000004' "$full" > "$hex"
fi
"$convert" "$hex" > "$lst"
echo "input: $(du -m "$hex" | cut -f1) MB, $(wc -l < "$hex") lines; listing $(du -m "$lst" | cut -f1) MB"

# The machine the figures hold on.
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
flags=$(grep -m1 '^flags' /proc/cpuinfo | grep -o -w 'avx2' || echo "no avx2")
echo "processor: $cpu, $(nproc) cores, $flags"

# Programs run without a shell between (-N), their output to /dev/null; each
# figure's pair is measured side by side in this one run.
hyperfine -N --output=null --warmup 2 --runs 15 --export-json "$work/times.json" \
  -n wc_hex "wc -l $hex" \
  -n to_verovev "$convert --to verovev $hex" \
  -n lenient_verovev "$convert --lenient --to verovev $hex" \
  -n wc_lst "wc -l $lst" \
  -n to_intel "$convert --to intel $lst" \
  -n lenient_intel "$convert --lenient --to intel $lst" \
  -n lenient_to_file "$convert --lenient --to verovev -o $work/out.lst $hex" >/dev/null
hyperfine -N --output=null --warmup 1 --runs 3 --export-json "$work/peers.json" \
  -n srec_cat "srec_cat $full -intel -o - -intel" \
  -n objcopy "objcopy -I ihex -O ihex $full $work/objcopy.out.hex" >/dev/null

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
mem_q=$(peak "$convert" "$hex")
mem_i=$(peak "$convert" --to intel "$lst")
window=$("$build/bench/window_bench" "$hex" 2>/dev/null)
window_s=$(echo "$window" | awk -F'|' '/open \+ convert \+ save/ { gsub(/ /, "", $3); print $3 }')
window_ratio=$(echo "$window" | sed -n 's/.*(\([0-9.]*\) times the texts).*/\1/p')

cat "$work/times.json" "$work/peers.json" | awk -v q="$mem_q" -v i="$mem_i" -v ws="$window_s" -v wr="$window_ratio" '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/ { gsub(/,/, "", $2); t[name] = $2 }
  END {
    printf "| figure | measured | target |\n|---|---|---|\n"
    printf "| quarnel-convert --to verovev vs wc -l of its input | %.2fx (%.3f s vs %.3f s) | <= 1.5x |\n", t["to_verovev"] / t["wc_hex"], t["to_verovev"], t["wc_hex"]
    printf "| quarnel-convert --to intel vs wc -l of its input | %.2fx (%.3f s vs %.3f s) | <= 1.5x |\n", t["to_intel"] / t["wc_lst"], t["to_intel"], t["wc_lst"]
    printf "| checked vs --lenient, --to verovev | %.2fx | |\n", t["to_verovev"] / t["lenient_verovev"]
    printf "| checked vs --lenient, --to intel | %.2fx | |\n", t["to_intel"] / t["lenient_intel"]
    printf "| srec_cat intel->intel vs quarnel-convert --to verovev | %.0fx (%.2f s) | >= 100x |\n", t["srec_cat"] / t["to_verovev"], t["srec_cat"]
    printf "| objcopy ihex->ihex vs quarnel-convert --to verovev | %.0fx (%.2f s) | |\n", t["objcopy"] / t["to_verovev"], t["objcopy"]
    printf "| window Open + Convert + Save vs quarnel-convert --lenient -o FILE | %.1fx (%.2f s vs %.2f s) | <= 3x |\n", ws / t["lenient_to_file"], ws, t["lenient_to_file"]
    printf "| peak memory of the window vs the texts it holds | %.2fx | <= 1.5x |\n", wr
    printf "| peak memory of quarnel-convert | %.1f MB (%.1f MB the other way) | <= 16 MB |\n", q / 1024, i / 1024
  }'
echo
echo "The window, step by step:"
echo "$window"

# Memory stays flat whatever the lines: one line of 200 MB without an end,
# from a pipe and from a regular file, read --lenient to its end. Having no
# end record, it ends with status 1; only the memory counts here.
long_line() { printf ':'; head -c $((200 << 20)) /dev/zero | tr '\0' 'A'; }
long_line > "$work/line.hex"
mem_pipe=$(long_line | peak "$convert" --lenient || true)
mem_file=$(peak "$convert" --lenient "$work/line.hex" || true)
rm -f "$work/line.hex"
echo
echo "peak memory for one line of 200 MB: $((mem_pipe / 1024)) MB piped, $((mem_file / 1024)) MB from a file"
