#!/usr/bin/env bash
# The test command: sets up what is missing, checks the layout of the
# sources, builds build/ (preset "dev") and runs the whole suite there,
# headless. With --full, as CI runs it, the fault checks follow: the
# template fuzzer for 30 s (preset "fuzz") and the suite again under the
# address and undefined-behaviour sanitizers (preset "asan"). The first
# failure ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
full=false
case "${1:-}" in
  "") ;;
  --full) full=true ;;
  *)
    echo "usage: scripts/test.sh [--full]" >&2
    exit 2
    ;;
esac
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
$full || exit 0

# The template fuzzer in build-fuzz/; its chatter goes to
# build-fuzz/fuzz.log and is shown only when it fails (a longer run:
# tests/fault/fuzz/run.sh SECONDS). Then the suite built with the
# sanitizers in build-asan/.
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
