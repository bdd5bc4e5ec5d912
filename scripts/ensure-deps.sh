#!/usr/bin/env bash
# Installs the Debian packages Quartivo needs, when they are missing.
# Usage: ensure-deps.sh [extra packages...]
set -euo pipefail
# zlib1g-dev: xlsxwriter.pc asks for -lz, and libxlsxwriter-dev does not bring it.
packages=(cmake g++ make qt6-base-dev libqt6sql6-sqlite libsqlite3-dev fonts-liberation fonts-dejavu-core
  poppler-utils pkg-config libxlsxwriter-dev zlib1g-dev libical-dev coinor-libcbc-dev python3-openpyxl python3-icalendar
  xvfb dbus-daemon at-spi2-core python3-pyatspi
  desktop-file-utils appstream "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "These packages are missing and I cannot install them without root: ${missing[*]}" >&2
  echo "Ask an administrator to run: apt-get install ${missing[*]}" >&2
  exit 1
fi
if ! { $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"; }; then
  echo "apt-get could not install: ${missing[*]}. Install them by hand and try again." >&2
  exit 1
fi
