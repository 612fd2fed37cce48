#!/usr/bin/env bash
# check_fortify_override.sh BUILD: the reason the command's lintian override
# gives for hardening-no-fortify-functions is the command's own. Its comment
# must name every checked variant the command calls (__*_chk, __open_2 and
# the like) and every function of lintian's list of fortifiable ones that it
# calls plain, and no function it does not call: a new plain call (an
# strcpy, a sprintf) then fails here instead of hiding behind the override.
set -euo pipefail
export LC_ALL=C
build=$1
overrides=$(dirname "$0")/../../packaging/debian/quarnel-convert.lintian-overrides
listed=/usr/share/lintian/data/binaries/hardened-functions
if [ ! -r "$listed" ]; then
  echo "no lintian list of fortifiable functions: skipped"
  exit 77
fi
called=$(objdump -T "$build/src/cli/quarnel-convert" | awk '/\*UND\*/ { print $NF }' |
  sed 's/@.*//' | sort -u)
checked=$(grep -E '^__[a-z0-9_]+_(chk|2)$' <<< "$called" || true)
fortifiable=$(grep -vxE '#.*|' "$listed" | sort -u)
plain=$(comm -12 <(echo "$fortifiable") <(echo "$called"))
# The comment's words that name a function of lintian's list or a checked
# variant.
named=$(grep '^#' "$overrides" | tr -c 'A-Za-z0-9_\n' ' ' | tr ' ' '\n' | sort -u |
  comm -12 - <( (echo "$fortifiable"; grep -E '^__[a-z0-9_]+_(chk|2)$' <<< "$called" || true;
               grep -oE '__[a-z0-9_]+_(chk|2)' "$overrides" || true) | sort -u))
expected=$(printf '%s\n' $checked $plain | sort -u)
if [ "$named" != "$expected" ]; then
  echo "the override's reason names: $(echo $named)" >&2
  echo "the command calls checked: $(echo $checked); plain, of lintian's list: $(echo $plain)" >&2
  exit 1
fi
echo "the override names the command's checked calls ($(echo $checked)) and its plain ones ($(echo $plain))"
