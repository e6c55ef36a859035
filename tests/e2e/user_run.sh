#!/usr/bin/env bash
# The measuring program worked as a user works it: started through the bench
# launcher on a real X server (Xvfb), driven only by keys sent from outside
# (xdotool), then its files checked.
#
#   user_run.sh VK_BENCH PROGRAM output|transfer
#
# Keeps the run folder and screenshots in $VK_E2E_KEEP when that is set.
set -euo pipefail

bench="$1" program="$2" mode="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/vk-e2e.XXXXXX")"
run="$work/run"
xvfb_pid="" bench_pid=""

# Runs however the script ends (a failed check, a signal): nothing it started
# outlives it. No "set -e" in here: a "wait" on a killed child returns non-zero.
cleanup() {
  set +e
  if [ -n "$bench_pid" ]; then
    kill -TERM "$bench_pid" 2>/dev/null
    wait "$bench_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  if [ -n "${VK_E2E_KEEP:-}" ]; then
    mkdir -p "$VK_E2E_KEEP" && cp -r "$work"/. "$VK_E2E_KEEP"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$run/vk-pulsesim.log" ] && tail -n 20 "$run/vk-pulsesim.log" >&2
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

commands() { grep -c '^<- ' "$run/vk-pulsesim.log" 2>/dev/null || true; }
# The simulator has received no command for two seconds (a step of a series
# takes a tenth of that, also on a busy machine).
quiet() {
  local before after
  before="$(commands)"
  sleep 2
  after="$(commands)"
  [ "$before" = "$after" ]
}

# --- the run folder: a series that ends at its limit, the family on --------
mkdir -p "$run/Config"
case "$mode" in
  output) betriebsart=1 ;;
  transfer) betriebsart=2 ;;
  *) fail "mode must be output or transfer" ;;
esac
printf '%s\r\n' \
  "[BETRIEBSART]" "Betriebsart=$betriebsart" "Timerdelay=100" "Gatespannung=15" \
  "Automatik_StartWert=10" "Automatik_IncWert=10" "Automatik_MaxStrom=50" "Automatik_autoinc=true" \
  "Transfer_StartWert=10" "Transfer_IncWert=10" "Transfer_MaxStrom=40" "Transfer_Spannung=2" \
  "" "[PROGRAMM]" "AutoTraceInc=true" "SpeichernSofort=false" "" > "$run/Config/ZARVENT.INI"

# --- a real X server ---------------------------------------------------------
# Xvfb picks a free display itself and names it once it accepts clients; it
# dies with this script, however the script ends.
: > "$work/display"
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 300 grep -q '[0-9]' "$work/display" || fail "no X server started"
display=":$(tr -dc '0-9' < "$work/display")"
export DISPLAY="$display"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

VK_RUN_DIR="$run" "$bench" "$program" > "$work/program.log" 2>&1 &
bench_pid=$!

main=""
for _ in $(seq 600); do
  main="$(xdotool search --onlyvisible --name '^VK431' 2>/dev/null | head -n 1 || true)"
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"

# The start-up sequence has sent the parameters and the oscilloscope runs.
wait_for 600 grep -q '^<- ' "$run/vk-pulsesim.log" || fail "no start-up command reached the set"
wait_for 30 quiet || fail "the set keeps receiving commands after the start"

focused() { xdotool getwindowfocus 2>/dev/null || true; }
visible() { xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1"; }

# Keys go to the main window: it takes the focus first (a notice window
# shown meanwhile may hold it), then the keys are typed as a user types them.
key() {
  local _
  for _ in $(seq 300); do
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    [ "$(focused)" = "$main" ] && break
    sleep 0.1
  done
  [ "$(focused)" = "$main" ] || fail "the main window does not take the focus"
  xdotool key --clearmodifiers "$@"
}
# The dialog that the last key opens: waits until it holds the focus (the
# message window, which shows notices, does not count), answers it with
# Return and waits until it has gone.
answer() {
  local what="$1" dialog="" _
  for _ in $(seq 300); do
    dialog="$(focused)"
    if [ -n "$dialog" ] && [ "$dialog" != "$main" ] && visible "$dialog" &&
       [ "$(xdotool getwindowname "$dialog" 2>/dev/null)" != "Meldung" ]; then
      break
    fi
    dialog=""
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "$what did not open"
  xdotool key --clearmodifiers Return
  wait_for 300 bash -c "! xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx $dialog" ||
    fail "$what did not close on Return"
}
shot() { [ -z "${VK_E2E_KEEP:-}" ] || import -window root "$work/$1.png"; }
saved() { [ -n "$(find "$run" -name '*.csv')" ] && [ -n "$(find "$run" -name '*.jpg')" ]; }

# --- the series --------------------------------------------------------------
before="$(commands)"
key space
wait_for 300 test "$(commands)" -gt "$before" || fail "Space started no series"
# The series has ended when the set has heard nothing for two seconds.
wait_for 100 quiet || fail "the series does not end"
shot 1-series

# --- store the curve in the family, save with F3, end with End ----------------
key Insert
shot 2-store
answer "the trace dialog"      # number and name as offered
key F3
wait_for 600 saved || fail "F3 wrote no CSV file and picture"
shot 3-saved
# Saved: End asks nothing and ends the program.
key End
shot 4-end
wait_for 600 bash -c "! kill -0 $bench_pid 2>/dev/null" || fail "the program did not end"
wait "$bench_pid" || fail "the program ended with status $?"
bench_pid=""

# --- the files -----------------------------------------------------------------
csv="$(find "$work" -name '*.csv' | head -n 1)"
jpg="$(find "$work" -name '*.jpg' | head -n 1)"
[ -n "$csv" ] || fail "no CSV file in the data folder"
[ -n "$jpg" ] || fail "no JPEG picture in the data folder"
lines="$(grep -c . "$csv")"
[ "$lines" -ge 3 ] || fail "the CSV file holds $lines lines"
size="$(identify -format '%wx%h' "$jpg")"
[ "$size" = "800x600" ] || fail "the picture is $size"
grep -q '^LetzterVersuchsPfad=' "$run/Config/ZARVENT.INI" || fail "the settings were not written at the end"
echo "PASS: $mode series stored and saved: $csv ($lines lines), $jpg ($size)"
