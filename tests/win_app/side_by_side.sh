#!/usr/bin/env bash
# side_by_side.sh SHARDS SECONDS COMMAND...: runs a GoogleTest program as
# SHARDS processes at once, each its share of the tests (GoogleTest's own
# sharding) and at most SECONDS long, then shows what each process printed,
# one after another. Fails when any share fails or runs out of time. For
# tests that spend their time waiting, not working: each row of the Windows
# parity table waits two seconds for every window that leaves the screen.
set -uo pipefail
shards=$1 seconds=$2
shift 2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((index = 0; index < shards; ++index)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index timeout -k 5 "$seconds" "$@" \
    >"$logs/$index" 2>&1 &
  pids+=($!)
done
status=0
ended=()
for ((index = 0; index < shards; ++index)); do
  wait "${pids[$index]}"
  ended+=($?)
  [ "${ended[$index]}" -eq 0 ] || status=1
done
for ((index = 0; index < shards; ++index)); do
  echo "--- share $((index + 1)) of $shards"
  cat "$logs/$index"
  [ "${ended[$index]}" -ne 124 ] || echo "--- share $((index + 1)) ran out of its $seconds seconds"
done
exit "$status"
