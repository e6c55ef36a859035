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

# --- a program on the simulated bench: its run folder in $run, its main
# window's X id in $main ------------------------------------------------------

# Commands the simulated set has received so far.
# shellcheck disable=SC2154 # set by the script that sources this
commands() { grep -c '^<- ' "$run/vk-pulsesim.log" 2>/dev/null || true; }
# The simulator has received no command for two seconds (a step of a series
# takes a tenth of that, also on a busy machine). A wait on the clock that
# checks that nothing happens within a time: the program shows the end of its
# start-up or of a series to the set only by sending nothing more.
quiet() {
  local before after
  before="$(commands)"
  sleep 2 # nothing may reach the set meanwhile
  after="$(commands)"
  [ "$before" = "$after" ]
}

focused() { xdotool getwindowfocus 2>/dev/null || true; }
# Keys go to the main window: it takes the focus first (a window shown
# meanwhile may hold it; where focusing alone does not give it, the window
# manager is asked to activate it), then the keys are typed as a user types
# them.
# shellcheck disable=SC2154 # set by the script that sources this
key() {
  local _
  for _ in $(seq 300); do
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    [ "$(focused)" = "$main" ] && break
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    [ "$(focused)" = "$main" ] && break
    sleep 0.1
  done
  [ "$(focused)" = "$main" ] || fail "the main window does not take the focus"
  xdotool key --clearmodifiers "$@"
}

# A signal ends the script through its EXIT trap.
trap 'exit 143' TERM
trap 'exit 130' INT
