#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need (only those
# missing), then configures and builds the tree build/ (preset "dev"): the
# targets given as arguments, or everything; with --packages-only it only
# installs. Safe to run again. ccache makes a second build of unchanged
# files, in this or another clone, a look-up; clang-format checks the layout
# of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3
          fonts-ipafont-gothic xvfb xauth poppler-utils clang libclang-rt-14-dev lld ccache clang-format
          qt6-translations-l10n desktop-file-utils appstream
          qt6-charts-dev libqt6opengl6-dev)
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

[ "${1:-}" != --packages-only ] || exit 0
cmake --preset dev >/dev/null
cmake --build --preset dev ${1:+--target "$@"}
