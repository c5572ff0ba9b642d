#!/usr/bin/env bash
# Sets up, builds and starts the program. Its files (SQDB.DB, bppr.fr3,
# 血圧/CSV) live in the working directory run/ beside this checkout's build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh BPLG
workdir="$PWD/run"
mkdir -p "$workdir"
# The report template is the user's to edit: copied once, never overwritten.
[ -e "$workdir/bppr.fr3" ] || cp data/bppr.fr3 "$workdir/bppr.fr3"
echo "Working directory: $workdir"
cd "$workdir"
exec "$OLDPWD/build/src/app/BPLG"
