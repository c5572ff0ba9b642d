#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need (only those
# missing), then configures and builds the tree build/ (preset "dev"): the
# targets given as arguments, or everything; with --packages-only it only
# installs, with --package-build it installs only what a package build
# needs (scripts/package.sh). Safe to run again. ccache makes a second
# build of unchanged files, in this or another clone, a look-up;
# clang-format checks the layout of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building the program and its package: the compiler and build tools, Qt
# with Charts, Bluetooth (the monitor over Bluetooth LE) and SQLite,
# dpkg-shlibdeps and file for CPack's dependencies.
packages=(build-essential cmake ninja-build dpkg-dev file qt6-base-dev qt6-charts-dev libqt6opengl6-dev
          libsqlite3-dev qt6-connectivity-dev libqt6bluetooth6)
if [ "${1:-}" != --package-build ]; then
  # Running it and its tests: the SQLite driver, the SVG plugin for the
  # window's icon, the font, Qt's translations; a virtual display and X
  # tools for the window's class, PDF text, the sanitizers, ccache, the
  # formatter, the desktop file and AppStream checkers, a mock BlueZ on a
  # private D-Bus for the Bluetooth test, and the accessibility bus the
  # screen-reader test listens on.
  packages+=(libqt6sql6-sqlite libqt6svg6 fonts-ipafont-gothic qt6-translations-l10n sqlite3 xvfb xauth
             x11-utils poppler-utils clang libclang-rt-14-dev lld ccache clang-format desktop-file-utils appstream
             python3-dbusmock dbus at-spi2-core)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case "${1:-}" in --packages-only | --package-build) exit 0 ;; esac
cmake --preset dev >/dev/null
cmake --build --preset dev ${1:+--target "$@"}
