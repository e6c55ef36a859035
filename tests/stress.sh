#!/usr/bin/env bash
# The whole suite under load, as a busy developer machine or CI meets it.
#
#   tests/stress.sh [BUILD_DIR [RUNS]]        # defaults: build 5
#
# Keeps every core busy with other processes, then runs `ctest -j <twice the
# cores>` RUNS times in a row, then once more while a copy of the program runs
# on the simulated bench in this user's session (the program of BUILD_DIR, or
# of build/ for the sanitizer build, which has none). After every run it
# checks that no process the suite started is still running and that no file
# outside the suite's temporary folders appeared (in /, in /tmp, in $HOME and
# in the source tree). Stops at the first failure; status 0 only when every
# run passed. For the sanitizer build set VK_STRESS_ASAN=1, which takes
# the sanitizers' settings of test.sh:
#
#   VK_STRESS_ASAN=1 tests/stress.sh build-asan 1
#
# A developer's tool, not a CI step: it takes a while and loads the machine.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)" || { echo "stress: no build folder ${1:-build}" >&2; exit 2; }
runs="${2:-5}"
cores="$(nproc)"
jobs=$((2 * cores))
export QT_QPA_PLATFORM=offscreen
if [ -n "${VK_STRESS_ASAN:-}" ]; then
  # The sanitizers' settings of test.sh.
  pushd "$here" > /dev/null && source ./scripts_common.sh && vk_sanitizer_env && popd > /dev/null
fi

program="$build/app/VK431"
[ -x "$program" ] || program="$here/build/app/VK431"
bench="$here/build/sim/vk-bench"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vk-stress.XXXXXX")"
burners=()
copy_pid=""

cleanup() {
  set +e
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null; done
  if [ -n "$copy_pid" ]; then
    kill -TERM "$copy_pid" 2>/dev/null
    wait "$copy_pid" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Processes of the kinds the suite starts, as "pid name" lines.
suite_processes() {
  ps -eo pid=,comm= | awk '$2 ~ /^(tst_|vk-pulsesim|Xvfb|VK431|startup_probe|vk-bench|user_run|vk-testrun|leak_probe)/'
}
# Entries that the suite must never leave: in /, in the temporary folder, in
# the home folder (two levels) and in the source tree (ignored build folders aside).
world() {
  {
    find / -maxdepth 1 -mindepth 1 -not -name proc -not -name sys -not -name dev
    find "${TMPDIR:-/tmp}" -maxdepth 1 -mindepth 1 -not -path "$scratch"
    find "$HOME" -maxdepth 2 -mindepth 1 2>/dev/null
    git -C "$here" status --porcelain --untracked-files=all 2>/dev/null | sed 's/^/src: /'
  } | sort
}

check_clean() {
  local label="$1" left
  # The runner ends what a test leaves; give the last ones a moment to go.
  for _ in $(seq 50); do
    left="$(suite_processes | grep -v -x -F -f "$scratch/procs.before" || true)"
    [ -n "$copy_pid" ] && left="$(printf '%s\n' "$left" | grep -v -E "^ *($copy_pid|$(pgrep -d'|' -P "$copy_pid" || echo x)) " || true)"
    [ -z "$left" ] && break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "stress: $label left processes running:" >&2
    echo "$left" >&2
    return 1
  fi
  world > "$scratch/world.after"
  if ! diff -q "$scratch/world.before" "$scratch/world.after" >/dev/null; then
    echo "stress: $label left files behind:" >&2
    diff "$scratch/world.before" "$scratch/world.after" | grep '^>' >&2
    return 1
  fi
}

run_suite() {
  local label="$1"
  echo "stress: $label: ctest -j$jobs with $cores busy cores"
  if ! (cd "$build" && ctest -j"$jobs" --output-on-failure > "$scratch/ctest.log" 2>&1); then
    grep -E "tests passed|Failed|\*\*\*|FAIL!|Loc:" "$scratch/ctest.log" | tail -n 40 >&2
    echo "stress: $label failed; the whole output: $build/Testing/Temporary/LastTest.log" >&2
    return 1
  fi
  grep "tests passed" "$scratch/ctest.log"
  check_clean "$label"
}

suite_processes > "$scratch/procs.before"
world > "$scratch/world.before"

for _ in $(seq "$cores"); do
  ( while :; do :; done ) &
  burners+=($!)
done

for n in $(seq "$runs"); do
  run_suite "run $n of $runs" || exit 1
done

# A copy of the program open in this user's session, with the user's own
# temporary and runtime folders, holding its single-copy lock.
if [ -x "$program" ] && [ -x "$bench" ]; then
  mkdir -p "$scratch/run"
  VK_RUN_DIR="$scratch/run" "$bench" "$program" > "$scratch/copy.log" 2>&1 &
  copy_pid=$!
  for _ in $(seq 600); do
    grep -q '^<- ' "$scratch/run/vk-pulsesim.log" 2>/dev/null && break
    kill -0 "$copy_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^<- ' "$scratch/run/vk-pulsesim.log" 2>/dev/null ||
    { echo "stress: the program copy did not start; see $scratch/copy.log" >&2; cat "$scratch/copy.log" >&2; exit 1; }
  run_suite "with a copy of the program running" || exit 1
  kill -0 "$copy_pid" 2>/dev/null || { echo "stress: the program copy ended during the run" >&2; exit 1; }
else
  echo "stress: $program is not built; the run beside a copy of the program is left out" >&2
  exit 1
fi
echo "stress: all runs passed"
