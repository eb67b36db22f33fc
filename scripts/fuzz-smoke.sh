#!/usr/bin/env bash
# Runs every fuzz target in DIR for SECONDS over its seed folder (fuzz/<name>/seeds).
set -euo pipefail
dir=$1
seconds=${2:-10}
shopt -s nullglob
for f in "$dir"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds="fuzz/${name#fuzz_}/seeds"
  corpus=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name"
  "$f" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done
