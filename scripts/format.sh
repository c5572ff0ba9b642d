#!/usr/bin/env bash
# Formats the tracked C++ sources in place with the root .clang-format.
# With --check it changes nothing and fails when a file would change (the
# test command runs it so). Files or folders given as arguments narrow it
# down: scripts/format.sh src/doctor
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run -Werror)
  shift
fi
mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(cpp|h)$')
[ ${#files[@]} -gt 0 ] || exit 0
clang-format "${mode[@]}" "${files[@]}"
