# shellcheck shell=bash
# Helpers of the test scripts that start processes; sourced, not run.

# Ends the script with the reason; where the script has set fail_log, the
# last lines of that file follow it.
fail() {
  echo "FAIL: $*" >&2
  [ -f "${fail_log:-}" ] && tail -n 20 "$fail_log" >&2
  exit 1
}

# Waits up to $1 tenths of a second for the command in the remaining arguments.
wait_for() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Ends each process named (empty names are skipped) and waits for it.
end_processes() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 0
}

# A signal ends the script through its EXIT trap.
trap 'exit 143' TERM
trap 'exit 130' INT
