#!/usr/bin/env bash
# lintian_check.sh DEB...: Debian's own checks, with every note shown
# (lintian -I --pedantic): fails when one names an error, a warning, a
# pedantic point or a note (E:, W:, P:, I:), the hardening, stripping and
# copyright notes among them, that the packages' overrides do not explain.
# lintian's own exit status says only that it found errors or could not
# look: either fails the check too, with what lintian said.
set -uo pipefail
status=0
for deb in "$@"; do
  report=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1)
  lintian_status=$?
  findings=$(grep -E '^[EWIP]: ' <<< "$report" || true)
  if [ -n "$findings" ]; then
    echo "lintian on $(basename "$deb"):" >&2
    echo "$findings" >&2
    status=1
  elif [ $lintian_status -ne 0 ]; then
    echo "lintian failed on $deb (exit status $lintian_status):" >&2
    echo "$report" >&2
    status=1
  fi
done
exit $status
