#!/usr/bin/env bash
# Builds the tree's last commit twice, from two clean clones at two paths of
# different lengths, and checks that both builds give the same bytes: the
# Linux programs and the two Debian packages (the normal preset, then
# cpack -G DEB), the Windows programs and their zip (the windows preset, then
# cpack -G ZIP). Only the programs and packages are built, no tests or
# benchmarks. Where two files differ, diffoscope (if installed) tells why.
# Changes not yet committed are not part of the check.
#
#   scripts/check-reproducible.sh [JOBS]
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
commit=$(git -C "$tree" rev-parse HEAD)
if [ -n "$(git -C "$tree" status --porcelain --untracked-files=no)" ]; then
  echo "note: the tree has changes not committed; the check builds $commit without them"
fi
work=$(mktemp -d /tmp/quarnel-reproducible-XXXXXX)
trap 'rm -rf "$work"' EXIT
clones=("$work/one/quarnel" "$work/the-second-build/of/quarnel")

for clone in "${clones[@]}"; do
  started=$SECONDS
  git clone --quiet --no-checkout "$tree" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  log="$clone.log"
  if ! (
    cd "$clone"
    options=(--no-warn-unused-cli -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF)
    cmake --preset normal "${options[@]}"
    cmake --build --preset normal -j "$jobs"
    (cd build && cpack -G DEB)
    cmake --preset windows "${options[@]}"
    cmake --build --preset windows -j "$jobs"
    (cd build-windows && cpack -G ZIP)
  ) > "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "the build in $clone failed" >&2
    exit 1
  fi
  echo "built in $clone: $((SECONDS - started)) s"
done

first=${clones[0]}
second=${clones[1]}
products=(build/src/cli/quarnel-convert build/src/qt_app/quarnel
  build-windows/src/cli/quarnel-convert.exe build-windows/src/win_app/quarnel.exe)
for package in "$first"/build/*.deb "$first"/build-windows/*.zip; do
  products+=("${package#"$first"/}")
done
differ=0
for product in "${products[@]}"; do
  if [ ! -f "$first/$product" ] || [ ! -f "$second/$product" ]; then
    echo "missing: $product" >&2
    differ=1
  elif cmp -s "$first/$product" "$second/$product"; then
    echo "same: $product"
  else
    echo "differ: $product" >&2
    differ=1
    if command -v diffoscope > /dev/null; then
      diffoscope --max-report-size 200000 "$first/$product" "$second/$product" | head -n 200 >&2 || true
    fi
  fi
done
if [ "$differ" -ne 0 ]; then
  echo "two builds of $commit differ" >&2
  exit 1
fi
echo "two builds of $commit in two folders gave the same ${#products[@]} programs and packages"
