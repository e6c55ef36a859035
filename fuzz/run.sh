#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time, two at a time.
#   fuzz/run.sh <build dir> [seconds per fuzzer] [libFuzzer options...]
# New inputs go to <build dir>/corpus/<name>, findings to
# <build dir>/findings/<name>-*; the kept seeds in fuzz/corpus/<name> are
# only read. Exits non-zero when any fuzzer found something.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-20}"
shift $(( $# < 2 ? $# : 2 ))

run_one() {
  local name="$1"
  shift
  mkdir -p "$build/corpus/$name" "$build/findings"
  local dict=()
  [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "${dict[@]}" -artifact_prefix="$build/findings/$name-" "$@" \
       "$build/corpus/$name" "$here/corpus/$name" >"$build/findings/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -m1 'stat::number_of_executed_units' "$build/findings/$name.log" | awk '{print $2}') runs, nothing found"
  else
    echo "fuzz_$name FAILED, log: $build/findings/$name.log"
    tail -n 60 "$build/findings/$name.log"
    return 1
  fi
}

names=(vkreplies settings langfile propertypath numinput)
status=0
for ((i = 0; i < ${#names[@]}; i += 2)); do
  pids=()
  for name in "${names[@]:i:2}"; do
    run_one "$name" "$@" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
done
exit $status
