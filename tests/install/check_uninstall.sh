#!/usr/bin/env bash
# An install into a prefix, and the uninstall target after it, leave the
# prefix as it was: every file, folder and cache the install made goes, the
# caches that were there are made anew without our entries, and what the
# user put into a folder of ours since stays. Checked on an empty prefix and
# on one that holds another program with its desktop entry and file type.
set -euo pipefail
build=$1
work=$(mktemp -d)
# A record of the user's own install from this build folder is put aside
# while the test installs, and back afterwards, so that the test's removals
# never take the user's install with them.
record=$build/install_record.txt
if [ -e "$record" ]; then
  mv "$record" "$work/record"
fi
restore() {
  rm -f "$record"
  if [ -e "$work/record" ]; then mv "$work/record" "$record"; fi
  rm -rf "$work"
}
trap restore EXIT

# Every entry of the prefix with its type, permissions and, for files, what
# they hold.
snapshot() {
  (cd "$1" && find . -printf '%y %m %p\n' | sort &&
    find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

install_and_remove() {
  local prefix=$1 after_install=$2
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [ -x "$prefix/bin/quarnel-convert" ] || { echo "nothing installed into $prefix" >&2; exit 1; }
  # The desktop knows the window's entry and file type without a step of
  # the user's.
  grep -q 'text/x-hex=.*de.velmor.Quarnel.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    { echo "the desktop cache lacks the window's entry" >&2; exit 1; }
  grep -q ':\*\.ihex$' "$prefix/share/mime/globs2" ||
    { echo "the file type cache lacks *.ihex" >&2; exit 1; }
  $after_install "$prefix"
  cmake --build "$build" --target uninstall >/dev/null
}

# An empty prefix is empty again.
empty=$work/empty
mkdir "$empty"
install_and_remove "$empty" true
left=$(cd "$empty" && find . -mindepth 1)
[ -z "$left" ] || { printf 'left in an empty prefix:\n%s\n' "$left" >&2; exit 1; }

# A prefix with another program: everything of it as it was.
used=$work/used
mkdir -p "$used/bin" "$used/share/applications" "$used/share/mime/packages" "$used/share/doc" \
  "$used/share/icons/hicolor/48x48/apps"
printf '#!/bin/sh\n' > "$used/bin/other" && chmod 755 "$used/bin/other"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=text/x-other;\n' \
  > "$used/share/applications/other.desktop"
cat > "$used/share/mime/packages/other.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-other"><comment>Other file</comment><glob pattern="*.other"/></mime-type>
</mime-info>
EOF
printf 'png' > "$used/share/icons/hicolor/48x48/apps/other.png"
update-desktop-database "$used/share/applications"
# (It warns that the folder is not where the desktop looks, which is
# meant here.)
update-mime-database "$used/share/mime" 2>/dev/null
before=$(snapshot "$used")
install_and_remove "$used" true
after=$(snapshot "$used")
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; exit 1; }

# A note the user put beside the installed documents keeps its folder, and
# the folders above it; the rest goes.
notes=$work/notes
mkdir "$notes"
add_note() { echo "mine" > "$1/share/doc/quarnel/NOTES"; }
install_and_remove "$notes" add_note
left=$(cd "$notes" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/doc ./share/doc/quarnel ./share/doc/quarnel/NOTES " ] ||
  { echo "left beside the note: $left" >&2; exit 1; }
echo "the uninstall target leaves every prefix as it was"
