#!/usr/bin/env bash
# The lintian check fails where it must: on a package with errors lintian
# knows (a synopsis repeated as the description's first line, no copyright
# file), and on a package it cannot read. (The packages' own check shows it
# passing clean ones.)
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check=$(dirname "$0")/lintian_check.sh

make_package() {
  local name=$1 description=$2 root=$work/$1
  mkdir -p "$root/DEBIAN" "$root/usr/share/doc/$name"
  printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nSection: misc\nPriority: optional\n' "$name" \
    > "$root/DEBIAN/control"
  printf 'Maintainer: Velmor <info@velmor.example>\nDescription: %s\n' "$description" \
    >> "$root/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$root" "$work/$name.deb" >/dev/null
}

make_package quarnel-faulty "$(printf 'Example package with faults\n Example package with faults\n It repeats its synopsis.')"
if output=$(bash "$check" "$work/quarnel-faulty.deb" 2>&1); then
  echo "the check passed a package with errors:" >&2
  echo "$output" >&2
  exit 1
fi
for tag in description-synopsis-is-duplicated no-copyright-file; do
  grep -q "$tag" <<< "$output" || { echo "the check did not name $tag: $output" >&2; exit 1; }
done

if output=$(bash "$check" "$work/missing.deb" 2>&1); then
  echo "the check passed a package that is not there: $output" >&2
  exit 1
fi
grep -q "lintian failed on $work/missing.deb" <<< "$output"
echo "the lintian check fails on errors and on a package it cannot read"
