#!/usr/bin/env bash
# Installs into a temporary folder and checks what lands where, and that the
# desktop entry and the software centre's description are valid.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

expected=(
  usr/bin/quarnel
  usr/bin/quarnel-convert
  usr/share/applications/de.velmor.Quarnel.desktop
  usr/share/mime/packages/de.velmor.Quarnel.xml
  usr/share/metainfo/de.velmor.Quarnel.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/de.velmor.Quarnel.svg
  usr/share/icons/hicolor/16x16/apps/de.velmor.Quarnel.png
  usr/share/icons/hicolor/48x48/apps/de.velmor.Quarnel.png
  usr/share/icons/hicolor/256x256/apps/de.velmor.Quarnel.png
  usr/share/man/man1/quarnel-convert.1.gz
  usr/share/man/man1/quarnel.1.gz
  usr/share/doc/quarnel/copyright
  usr/share/doc/quarnel/changelog.gz
  usr/share/doc/quarnel-convert/copyright
  usr/share/doc/quarnel-convert/changelog.gz
)
for file in "${expected[@]}"; do
  [ -s "$root/$file" ] || { echo "missing: /$file" >&2; exit 1; }
done
[ -x "$root/usr/bin/quarnel" ] && [ -x "$root/usr/bin/quarnel-convert" ]
# lintian's overrides belong to the packages alone: an install into a prefix
# has no lintian to read them. The packages' installs, one component each,
# carry them.
if [ -e "$root/usr/share/lintian" ]; then
  echo "the install into a prefix holds lintian's overrides: $(cd "$root" && find usr/share/lintian -type f)" >&2
  exit 1
fi
for component in convert:quarnel-convert window:quarnel; do
  package_root=$root/package-${component%%:*}
  DESTDIR=$package_root cmake --install "$build" --prefix /usr --component "${component%%:*}" >/dev/null
  override=$package_root/usr/share/lintian/overrides/${component#*:}
  [ -s "$override" ] || { echo "the package ${component#*:} lacks its lintian overrides" >&2; exit 1; }
  grep -q "^${component#*:}: " "$override"
done

desktop-file-validate "$root/usr/share/applications/de.velmor.Quarnel.desktop"
metainfo=$root/usr/share/metainfo/de.velmor.Quarnel.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo"
# The software centre names the programs' licence, and the release date is
# the changelog's.
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo"
released=$(date -u -d "$(zcat "$root/usr/share/doc/quarnel/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)" +%F)
grep -q "date=\"$released\"" "$metainfo" || { echo "the release date is not $released" >&2; exit 1; }
# The desktop matches the window to its entry by the window's class.
grep -qx 'StartupWMClass=Quarnel' "$root/usr/share/applications/de.velmor.Quarnel.desktop"
# Both manual pages render without a single warning of groff's.
for page in quarnel-convert quarnel; do
  man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | (! grep .)
  zcat "$root/usr/share/man/man1/$page.1.gz" | groff -ww -man -Tutf8 2>&1 >/dev/null | (! grep .)
done
# The file type knows every name Intel HEX files go by.
for glob in '*.hex' '*.ihex' '*.ihx'; do
  grep -qF "pattern=\"$glob\"" "$root/usr/share/mime/packages/de.velmor.Quarnel.xml"
done
grep -q '^quarnel-convert ' <<< "$("$root/usr/bin/quarnel-convert" --version)"
echo "install tree complete"
