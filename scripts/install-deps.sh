#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need. Safe to run again.
set -euo pipefail
PKGS=(build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
      libqt6network6 libqt6printsupport6 fonts-noto-cjk fonts-ipafont-gothic fonts-wine xdg-utils
      qt6-translations-l10n poppler-utils pkg-config mdbtools libmdb3 mdbtools-dev
      cups-daemon cups-client cups-filters libcups2-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
