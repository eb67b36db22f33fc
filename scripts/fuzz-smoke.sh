#!/usr/bin/env bash
# Runs every fuzz target in DIR for SECONDS over its seeds: the ones in the
# repo (fuzz/<name>/seeds) and the ones make_fuzz_seeds writes. Prints each
# target's executions a second; the goal is at least 1,000 on one core. A
# target below it is named at the end; the run fails for it only when
# KH_FUZZ_MIN_EXECS is set (to the least rate to accept), since the rate
# depends on the machine and its load. A crash always fails the run.
set -uo pipefail
dir=$1
seconds=${2:-10}
goal=${KH_FUZZ_MIN_EXECS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets make their scratch folders under TMPDIR; whatever a crashed
# target leaves goes with this folder.
export TMPDIR=$work
if [ -x "$dir/make_fuzz_seeds" ]; then
  "$dir/make_fuzz_seeds" "$work/generated" || { echo "make_fuzz_seeds failed"; exit 1; }
fi
shopt -s nullglob
crashed=()
slow=()
summary=()
for f in "$dir"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  short=${name#fuzz_}
  corpus="$work/corpus/$short"
  mkdir -p "$corpus"
  [ -d "fuzz/$short/seeds" ] && cp -r "fuzz/$short/seeds"/. "$corpus"/
  [ -d "$work/generated/$short" ] && cp -r "$work/generated/$short"/. "$corpus"/
  echo "-- $name"
  if ! out=$("$f" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1); then
    echo "$out" | tail -n 40
    crashed+=("$name")
    continue
  fi
  rate=$(echo "$out" | awk '/stat::average_exec_per_sec:/ {print $2}')
  runs=$(echo "$out" | awk '/stat::number_of_executed_units:/ {print $2}')
  rate=${rate:-0}
  line=$(printf "%-18s %8d executions a second (%d in %s s)" "$name" "$rate" "${runs:-0}" "$seconds")
  if [ "$rate" -lt 1000 ]; then
    line="$line  BELOW 1,000"
    [ "$rate" -lt "$goal" ] && slow+=("$name")
  fi
  echo "$line"
  summary+=("$line")
done
echo "== Fuzz targets, executions a second (goal: 1,000 or more on one core)"
printf '%s\n' "${summary[@]}"
if [ ${#crashed[@]} -gt 0 ]; then
  echo "crashed: ${crashed[*]}"
  exit 1
fi
if [ -n "${KH_FUZZ_MIN_EXECS:-}" ] && [ ${#slow[@]} -gt 0 ]; then
  echo "below $goal executions a second: ${slow[*]}"
  exit 1
fi
exit 0
