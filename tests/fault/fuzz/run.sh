#!/usr/bin/env bash
# Builds the template fuzzer (preset "fuzz", clang) and runs it for the given
# number of seconds, 30 by default, on the seed corpus and the shipped
# template. A crash, an input that runs over 5 s or a leak ends the run and
# fails it; libFuzzer leaves the input as build-fuzz/crash-*, timeout-* or
# leak-*. Replay one with: build-fuzz/tests/fault/fuzz_template FILE
# A longer run, say an hour: tests/fault/fuzz/run.sh 3600
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds=${1:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# New inputs go to the build's own corpus, never into the source tree.
corpus=build-fuzz/corpus
mkdir -p "$corpus"
cp data/bppr.fr3 "$corpus/"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-fuzz/tests/fault/fuzz_template -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -dict=tests/fault/fuzz/template.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  "$corpus" tests/fault/fuzz/seeds
