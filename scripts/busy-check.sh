#!/usr/bin/env bash
# Runs the suite (preset "dev", as built) several times while two other
# processes keep both cores busy, as before trusting a change to the tests'
# waits: a test that decides by the clock fails here first.
#   scripts/busy-check.sh [runs]     # default 5
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/busy-check.sh [runs]" >&2
  exit 2
fi
if [ ! -d build ]; then
  echo "no build/: run cmake --preset dev && cmake --build --preset dev first" >&2
  exit 2
fi

burners=()
stop_burners() {
  for pid in "${burners[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait "${burners[@]}" 2>/dev/null
}
trap stop_burners EXIT
trap 'exit 130' INT TERM
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  burners+=("$!")
done

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -p build/busy-check
failed=0
for run in $(seq 1 "$runs"); do
  log=build/busy-check/run-$run.log
  start=$SECONDS
  if ctest --preset dev > "$log" 2>&1; then
    result=passed
  else
    result=FAILED
    failed=$((failed + 1))
  fi
  echo "run $run of $runs: $result in $((SECONDS - start)) s ($(grep -E 'tests passed' "$log" || echo 'no summary'))"
  if [ "$result" = FAILED ]; then
    grep -E '^\s+[0-9]+ - ' "$log" | sed 's/^/    /'
    echo "    log: $log"
  fi
done
echo "$((runs - failed)) of $runs runs passed with both cores busy"
[ "$failed" -eq 0 ]
