#!/usr/bin/env bash
# Times the web page against the Linux window on the same big Intel HEX file
# (the one compare_tools.sh makes: 185 MB, 4.2 million records), in one run:
# Open, Convert and Save in each, and what the page holds in memory; then the
# page alone with a file of one line of 200 MB, opened and scrolled across.
#   bash bench/page_bench.sh [BUILD_DIR] [WEB_BUILD_DIR]
set -euo pipefail
build=${1:-build}
web=${2:-build-web}
here=$(dirname "$0")
work=${QUARNEL_BENCH_DIR:-/tmp/quarnel-bench}
hex=$work/records.hex
if [ ! -s "$hex" ]; then
  mkdir -p "$work"
  "$build/bench/make_random_binary" $((64 << 20)) 1 > "$work/in.bin"
  srec_cat "$work/in.bin" -binary -o "$work/in.hex" -intel -obs=16
  grep -v '^:02000004' "$work/in.hex" > "$hex"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/quarnel-runtime-XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
echo "input: $(du -m "$hex" | cut -f1) MB, $(wc -l < "$hex") lines"
echo "browser: $(chromium --version 2>/dev/null || echo unknown)"
echo
echo "The web page:"
page=$(node "$here/page_bench.js" "$web/quarnel.html" "$hex")
echo "$page"
echo
echo "The Linux window (window_bench, one run right after 1 GiB was touched):"
window=$("$build/bench/window_bench" --warm "$hex" 2>/dev/null)
echo "$window"
page_s=$(echo "$page" | awk -F'|' '/open \+ convert \+ save/ { gsub(/ /, "", $3); print $3 }')
window_s=$(echo "$window" | awk -F'|' '/open \+ convert \+ save/ { gsub(/ /, "", $3); print $3 }')
echo
awk -v p="$page_s" -v w="$window_s" 'BEGIN {
  printf "| figure | measured | target |\n|---|---|---|\n"
  printf "| page Open + Convert + Save vs the Linux window | %.2fx (%.2f s vs %.2f s) | <= 3x |\n", p / w, p, w
}'
echo
echo "The web page with one line of 200 MB:"
node "$here/page_long_line_bench.js" "$web/quarnel.html" 200
