#!/usr/bin/env bash
# Builds the Debian package of the program into build-package/: the
# program alone, compiled with the hardening flags dpkg-buildflags gives
# Debian's own packages, installed under /usr by CPack. Prints the
# package's path; install it as root with "apt install ./<that path>".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package-build
# Every file in the package is dated at the last commit, so two builds of
# one commit give the same bytes (CPack and dpkg read this variable).
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# Debian's flags alone decide: the build type adds none of its own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" \
  -DBPLG_BUILD_TESTS=OFF -DBPLG_BUILD_BENCH=OFF >/dev/null
cmake --build build-package
rm -f build-package/bplg_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/bplg_*.deb
