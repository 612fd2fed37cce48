#!/usr/bin/env bash
# Times quarnel-convert and the window against the usual tools on the Intel
# HEX of a 64 MiB pseudo-random binary (185 MB, 4.2 million records) and
# prints every figure the README shows, measured in one run. Output goes to
# /dev/null through the shell, never through a program's -o.
#   bash bench/compare_tools.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
# With a Windows build folder, the Windows window runs under Wine beside the
# Qt window. The window and the command's run to a file are measured cold
# (after 8 s of idling, when the kernel's free pages are not at hand) and
# warm (right after 1 GiB was touched and freed), five runs each, every run
# a process of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
windows_build=${2:-}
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
  -n lenient_intel "$convert --lenient --to intel $lst" >/dev/null
# The command's run to a file, in the two states the window is measured in.
hyperfine -N --output=null --runs 5 --prepare "sleep 8" --export-json "$work/cold.json" \
  -n lenient_to_file_cold "$convert --lenient --to verovev -o $work/out.lst $hex" >/dev/null
hyperfine -N --output=null --runs 5 --prepare "$build/bench/touch_memory" \
  --export-json "$work/warm.json" \
  -n lenient_to_file_warm "$convert --lenient --to verovev -o $work/out.lst $hex" >/dev/null
hyperfine -N --output=null --warmup 1 --runs 3 --export-json "$work/peers.json" \
  -n srec_cat "srec_cat $full -intel -o - -intel" \
  -n objcopy "objcopy -I ihex -O ihex $full $work/objcopy.out.hex" >/dev/null

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
mem_q=$(peak "$convert" "$hex")
mem_i=$(peak "$convert" --to intel "$lst")
# What the window and Wine say on the way is kept apart and shown only when
# a run fails.
window=$("$build/bench/window_bench" "$hex" 2> "$work/window.err") ||
  { cat "$work/window.err" >&2; exit 1; }
# The window's table: step, then min, median, max and slowest/fastest, cold
# and then warm. A step ending in * is matched by its beginning.
row_of() { awk -F'|' -v step="$1" -v field="$2" '
  { name = $2; gsub(/^ +| +$/, "", name) }
  name == step || (step ~ /\*$/ && index(name, substr(step, 1, length(step) - 1)) == 1) {
    gsub(/[ x]/, "", $field); print $field; exit }'; }
window_row() { echo "$window" | row_of "$@"; }
w_cold=$(window_row 'open + convert + save' 4)
w_warm=$(window_row 'open + convert + save' 8)
w_cold_spread=$(window_row 'open + convert + save' 6)
w_warm_spread=$(window_row 'open + convert + save' 10)
w_first_cold=$(window_row 'convert' 4)
w_first_warm=$(window_row 'convert' 8)
w_again_cold=$(window_row 'convert again*' 4)
w_again_warm=$(window_row 'convert again*' 8)
window_ratio=$(echo "$window" | sed -n 's/.*(at most \([0-9.]*\) times the texts).*/\1/p')

# The Windows window under Wine, five runs after touch_memory, each its own
# process, beside the Qt window's warm runs. Wine needs a screen.
win_total="" win_first="" win_again="" windows=""
if [ -n "$windows_build" ]; then
  run_windows() {
    local display=()
    [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
    "${display[@]}" bash -c '"$1" && exec "$2" "$3" "$4"' run "$build/bench/touch_memory" \
      "$here/../cmake/wine-run.sh" "$windows_build/bench/window_bench_windows.exe" \
      "Z:$(realpath "$hex" | tr / '\\')"
  }
  median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  for run in 1 2 3 4 5; do
    windows+=$(run_windows 2> "$work/windows.err" | tr -d '\r')$'\n' ||
      { cat "$work/windows.err" >&2; echo "the Windows window's benchmark failed" >&2; exit 1; }
  done
  windows_column() {
    for run in 1 2 3 4 5; do
      echo "$windows" | awk -v run="$run" '/^\| step / { n++ } n == run' | row_of "$1" 3
    done | median
  }
  win_total=$(windows_column 'open + convert + save')
  win_first=$(windows_column 'convert')
  win_again=$(windows_column 'convert again*')
fi

cat "$work/times.json" "$work/peers.json" "$work/cold.json" "$work/warm.json" | awk -v q="$mem_q" -v i="$mem_i" \
  -v wc="$w_cold" -v ww="$w_warm" -v wcs="$w_cold_spread" -v wws="$w_warm_spread" \
  -v fc="$w_first_cold" -v fw="$w_first_warm" -v ac="$w_again_cold" -v aw="$w_again_warm" \
  -v wr="$window_ratio" -v xt="$win_total" -v xf="$win_first" -v xa="$win_again" '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/ { gsub(/,/, "", $2); t[name] = $2 }
  /"min"/ { gsub(/,/, "", $2); lo[name] = $2 }
  /"max"/ { gsub(/,/, "", $2); hi[name] = $2 }
  END {
    printf "| figure | measured | target |\n|---|---|---|\n"
    printf "| quarnel-convert --to verovev vs wc -l of its input | %.2fx (%.3f s vs %.3f s) | <= 1.5x |\n", t["to_verovev"] / t["wc_hex"], t["to_verovev"], t["wc_hex"]
    printf "| quarnel-convert --to intel vs wc -l of its input | %.2fx (%.3f s vs %.3f s) | <= 1.5x |\n", t["to_intel"] / t["wc_lst"], t["to_intel"], t["wc_lst"]
    printf "| checked vs --lenient, --to verovev | %.2fx | |\n", t["to_verovev"] / t["lenient_verovev"]
    printf "| checked vs --lenient, --to intel | %.2fx | |\n", t["to_intel"] / t["lenient_intel"]
    printf "| srec_cat intel->intel vs quarnel-convert --to verovev | %.0fx (%.2f s) | >= 100x |\n", t["srec_cat"] / t["to_verovev"], t["srec_cat"]
    printf "| objcopy ihex->ihex vs quarnel-convert --to verovev | %.0fx (%.2f s) | |\n", t["objcopy"] / t["to_verovev"], t["objcopy"]
    c = t["lenient_to_file_cold"]; w = t["lenient_to_file_warm"]
    printf "| window Open + Convert + Save vs quarnel-convert --lenient -o FILE, cold, medians of 5 | %.1fx (%.2f s vs %.2f s) | <= 2x |\n", wc / c, wc, c
    printf "| window Open + Convert + Save vs quarnel-convert --lenient -o FILE, warm, medians of 5 | %.1fx (%.2f s vs %.2f s) | <= 2x |\n", ww / w, ww, w
    printf "| window Open + Convert + Save, slowest of 5 vs fastest, cold / warm | %.2fx / %.2fx | <= 1.5x |\n", wcs, wws
    printf "| quarnel-convert --lenient -o FILE, slowest of 5 vs fastest, cold / warm | %.2fx / %.2fx | |\n", hi["lenient_to_file_cold"] / lo["lenient_to_file_cold"], hi["lenient_to_file_warm"] / lo["lenient_to_file_warm"]
    printf "| window second Convert vs its first, cold / warm, medians of 5 | %.2fx / %.2fx | <= 1.5x |\n", ac / fc, aw / fw
    printf "| peak memory of the window vs the texts it holds, the most of 10 runs | %.2fx | <= 1.3x |\n", wr
    if (xt != "") {
      printf "| Windows window under Wine Open + Convert + Save vs the Qt window, warm, medians of 5 | %.2fx (%.2f s vs %.2f s) | <= 1.2x |\n", xt / ww, xt, ww
      printf "| Windows window under Wine, second Convert vs its first, medians of 5 | %.2fx (%.2f s vs %.2f s) | <= 1.5x |\n", xa / xf, xa, xf
    }
    printf "| peak memory of quarnel-convert | %.1f MB (%.1f MB the other way) | <= 16 MB |\n", q / 1024, i / 1024
  }'
echo
echo "The window, step by step:"
echo "$window"
if [ -n "$windows_build" ]; then
  echo
  echo "The Windows window under Wine, five runs, each right after 1 GiB was touched:"
  echo "$windows"
fi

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
