#!/usr/bin/env bash
# Builds the Debian package, checks it (menu entry, metainfo, documents, lintian), installs it and
# starts the installed program headless for a while: it must stay up and must not complain about
# a missing resource, picture, font or plugin. Every tool comes from scripts/install-deps; a
# missing one fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."

RUN_SECONDS=5

scripts/install-deps
rm -f build/release/freepath_*.deb
make package WERROR=ON
deb=$(ls -t build/release/freepath_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
scripts/check-package "$deb"

# The check is live: the same package with an unknown key planted in its menu entry is refused.
planted=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$planted" "$log"' EXIT
dpkg-deb -R "$deb" "$planted/tree"
echo "Frobnicate=true" >>"$planted/tree/usr/share/applications/freepath.desktop"
dpkg-deb --root-owner-group -b "$planted/tree" "$planted/planted.deb" >/dev/null
if scripts/check-package "$planted/planted.deb"; then
  echo "20-package: a menu entry with an invalid key was accepted" >&2
  exit 1
fi
echo "20-package: the planted invalid key was refused, as it must be"

SUDO=()
if [[ "$(id -u)" != 0 ]]; then
  SUDO=(sudo)
fi
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "./$deb"

for f in /usr/bin/freepath /usr/bin/freepath-batch /usr/share/applications/freepath.desktop \
  /usr/share/icons/hicolor/32x32/apps/freepath.png \
  /usr/share/icons/hicolor/256x256/apps/freepath.png \
  /usr/share/icons/hicolor/scalable/apps/freepath.svg; do
  [[ -e "$f" ]] || { echo "20-package: $f is not installed" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/freepath.desktop
for page in freepath freepath-batch; do
  man -w "$page" >/dev/null || { echo "20-package: man $page finds no page" >&2; exit 1; }
done
version=$(dpkg-deb -f "$deb" Version)
for program in freepath freepath-batch; do
  [[ "$(/usr/bin/$program --version | head -n 1)" == "$program $version" ]] ||
    { echo "20-package: $program --version is not $version" >&2; exit 1; }
done

status=0
# Started from another folder, so nothing can come from the source tree.
(cd / && QT_QPA_PLATFORM=offscreen timeout "$RUN_SECONDS" /usr/bin/freepath) >"$log" 2>&1 || status=$?
cat "$log"
if [[ $status -ne 124 ]]; then
  echo "20-package: the installed program ended early (status $status)" >&2
  exit 1
fi
if grep -Eiq 'cannot load|not found|could not (find|load)|no such|failed to load|plugin' "$log"; then
  echo "20-package: the installed program reported a missing resource, picture, font or plugin" >&2
  exit 1
fi
echo "20-package: ok"
