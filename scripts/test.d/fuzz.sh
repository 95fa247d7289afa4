#!/usr/bin/env bash
# Runs every libFuzzer target briefly from its seed corpus: FUZZ_SECONDS each (default 10), the
# receive path twice as long, the screens six times. Long runs: scripts/fuzz TARGET.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-10}"
# Listed first: a failed build must fail the step, which a command substitution in the loop
# header would hide.
targets=$(bash scripts/fuzz)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 1; }
for target in $targets; do
  budget=$seconds
  [ "$target" = receive ] && budget=$((seconds * 2))
  # The screens target logs in first and each of its inputs plays seconds of the game: a minute.
  [ "$target" = screens ] && budget=$((seconds * 6))
  rm -rf "build/fuzz/work/$target"
  log="build/fuzz/$target.log"
  if ! bash scripts/fuzz "$target" -max_total_time="$budget" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz target $target failed; the input is in build/fuzz/work/$target/findings/"
    exit 1
  fi
  echo "$target: $(grep -h '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in ${budget} s"
done
