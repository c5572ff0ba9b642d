#!/usr/bin/env bash
# Sets up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
ctest --test-dir build --output-on-failure -j2

# Fault checks, after the suite. The suite again, built with the address and
# undefined-behaviour sanitizers (preset "asan" in build-asan/); then the
# template fuzzer for 30 s (preset "fuzz" in build-fuzz/). A longer fuzzing
# run: tests/fault/fuzz/run.sh SECONDS.
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
tests/fault/fuzz/run.sh 30
