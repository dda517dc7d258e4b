#!/usr/bin/env bash
# Builds the Debian package, installs it and starts the installed program headless for a while:
# it must stay up and must not complain about a missing resource, picture, font or plugin.
set -euo pipefail
cd "$(dirname "$0")/../.."

RUN_SECONDS=5

make package WERROR=ON
deb=$(ls -t build/release/freepath_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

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
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate /usr/share/applications/freepath.desktop
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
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
