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

outer_tmp="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$outer_tmp/vk-stress.XXXXXX")"
# The tests' own folders go below this, so that their processes can be told
# from those of anything else running on the machine.
suite_tmp="$scratch/tmp"
mkdir -p "$suite_tmp"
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

# The processes that this stress run's tests started: the test runner marks
# every one of them with VK_TEST_ROOT, a folder below this run's own TMPDIR.
suite_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    if { tr '\0' '\n' < "$environ"; } 2>/dev/null | grep -q "^VK_TEST_ROOT=$suite_tmp/"; then
      echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
    fi
  done
}
# Entries that the suite must never leave: in /, in the machine's temporary
# folder (other runs' test folders and a compiler's files aside), in the home
# folder (two levels) and in the source tree.
world() {
  {
    find / -maxdepth 1 -mindepth 1 -not -name proc -not -name sys -not -name dev
    find /tmp "${outer_tmp}" -maxdepth 1 -mindepth 1 -not -path "$scratch" -not -name 'vk-test.*' \
      -not -name 'cc??????.*' 2>/dev/null # a compiler's files, when a build runs beside
    find "$HOME" -maxdepth 2 -mindepth 1 2>/dev/null
    git -C "$here" status --porcelain --untracked-files=all 2>/dev/null | sed 's/^/src: /'
  } | sort -u
}

check_clean() {
  local label="$1" left
  # The runner ends what a test leaves; give the last ones a moment to go.
  for _ in $(seq 50); do
    left="$(suite_processes)"
    [ -z "$left" ] && break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "stress: $label left processes running:" >&2
    echo "$left" >&2
    return 1
  fi
  world > "$scratch/world.after"
  local added
  added="$(comm -13 "$scratch/world.before" "$scratch/world.after")"
  if [ -n "$added" ]; then
    echo "stress: $label left files behind:" >&2
    echo "$added" >&2
    return 1
  fi
}

run_suite() {
  local label="$1"
  echo "stress: $label: ctest -j$jobs with $cores busy cores"
  if ! (cd "$build" && TMPDIR="$suite_tmp" ctest -j"$jobs" --output-on-failure > "$scratch/ctest.log" 2>&1); then
    grep -E "tests passed|Failed|\*\*\*|FAIL!|Loc:" "$scratch/ctest.log" | tail -n 40 >&2
    echo "stress: $label failed; the whole output: $build/Testing/Temporary/LastTest.log" >&2
    return 1
  fi
  grep "tests passed" "$scratch/ctest.log"
  check_clean "$label"
}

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
  world > "$scratch/world.before" # the copy's own lock and files count as there before
  run_suite "with a copy of the program running" || exit 1
  kill -0 "$copy_pid" 2>/dev/null || { echo "stress: the program copy ended during the run" >&2; exit 1; }
else
  echo "stress: $program is not built; the run beside a copy of the program is left out" >&2
  exit 1
fi
echo "stress: all runs passed"
