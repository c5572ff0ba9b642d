#!/usr/bin/env bash
# Builds the Debian package of the program into build-package/: a Release
# build of the program alone, installed under /usr by CPack. Prints the
# package's path; install it with "sudo apt install ./<that path>".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBPLG_BUILD_TESTS=OFF -DBPLG_BUILD_BENCH=OFF >/dev/null
cmake --build build-package --target BPLG
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/bplg_*.deb
