#!/usr/bin/env bash
# Sets up, checks the layout of the sources, builds and runs every test
# headless: the format check, the suite (preset "dev"), the template fuzzer
# for 30 s, the suite under the sanitizers (preset "asan"). The first
# failure ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only

# Layout first: a file clang-format would change fails the run before the
# build (scripts/format.sh rewrites them).
if ! scripts/format.sh --check; then
  echo "Sources differ from .clang-format: run scripts/format.sh"
  exit 1
fi
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
ctest --preset dev

# Fault checks, after the suite: the template fuzzer for 30 s (preset "fuzz"
# in build-fuzz/; its chatter goes to build-fuzz/fuzz.log and is shown only
# when it fails; a longer run: tests/fault/fuzz/run.sh SECONDS), then the
# suite again, built with the address and undefined-behaviour sanitizers
# (preset "asan" in build-asan/).
mkdir -p build-fuzz
if ! tests/fault/fuzz/run.sh 30 > build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log
  echo "The template fuzzer failed: see build-fuzz/fuzz.log"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units)' build-fuzz/fuzz.log || true
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
