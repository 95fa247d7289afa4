#!/usr/bin/env bash
# Runs every libFuzzer target briefly from its seed corpus: FUZZ_SECONDS each (default 10), the
# receive path twice as long, the screens six times. The runs are bounded by time, so FUZZ_JOBS
# of them (default 4) run side by side, the longest first: the screens run sets the step's length.
# Long runs: scripts/fuzz TARGET.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-10}"
jobs="${FUZZ_JOBS:-4}"
# Listed first: a failed build must fail the step, which a command substitution in the loop
# header would hide.
targets=$(bash scripts/fuzz)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 1; }
budget() {
  case "$1" in
    receive) echo $((seconds * 2)) ;;
    # The screens target logs in first and each of its inputs plays seconds of the game: a minute.
    screens) echo $((seconds * 6)) ;;
    *) echo "$seconds" ;;
  esac
}
for target in $(for t in $targets; do echo "$(budget "$t") $t"; done | sort -k1,1nr | awk '{print $2}'); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -rf "build/fuzz/work/$target" "build/fuzz/$target.rc"
  # Built once above: runs side by side must not build the same tree at the same time.
  (
    rc=0
    FUZZ_NO_BUILD=1 bash scripts/fuzz "$target" -max_total_time="$(budget "$target")" >"build/fuzz/$target.log" 2>&1 || rc=$?
    echo "$rc" >"build/fuzz/$target.rc"
  ) &
done
wait
failed=0
for target in $targets; do
  log="build/fuzz/$target.log"
  if [ "$(cat "build/fuzz/$target.rc" 2>/dev/null)" = 0 ]; then
    echo "$target: $(grep -h '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in $(budget "$target") s"
  else
    tail -n 40 "$log"
    echo "fuzz target $target failed; the input is in build/fuzz/work/$target/findings/"
    failed=1
  fi
done
exit "$failed"
