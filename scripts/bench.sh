#!/usr/bin/env bash
# Builds the benchmarks (preset "bench": Release, in build-bench/) and runs
# them headless: for each figure our time, the floor measured in the same
# run on the same data, their ratio and the target. Extra arguments go to bplg_bench, such
# as --runs 9. Exits 2 when a figure misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."
# The packages come from setup.sh, run only when one of those needed here
# is missing.
for p in cmake ninja-build qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3 fonts-ipafont-gothic; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || { scripts/setup.sh; break; }
done
cmake --preset bench >/dev/null
cmake --build --preset bench
runtime="$PWD/build-bench/xdg-runtime"
mkdir -p "$runtime" && chmod 700 "$runtime"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$runtime"
exec build-bench/bench/bplg_bench --data build-bench/bench-data "$@"
