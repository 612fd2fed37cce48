#!/usr/bin/env bash
# run_fuzz_target.sh TARGET SEEDS SCRATCH SECONDS
set -euo pipefail
target=$1 seeds=$2 scratch=$3 seconds=$4
mkdir -p "$scratch"
exec "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 -print_final_stats=1 \
  "$scratch" "$seeds"
