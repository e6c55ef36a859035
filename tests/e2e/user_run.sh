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

cleanup() {
  [ -n "$bench_pid" ] && kill -TERM "$bench_pid" 2>/dev/null && wait "$bench_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ -n "${VK_E2E_KEEP:-}" ]; then
    mkdir -p "$VK_E2E_KEEP" && cp -r "$work"/. "$VK_E2E_KEEP"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT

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
# The simulator has received no command for a second.
quiet() {
  local before after
  before="$(commands)"
  sleep 1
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
display=""
for n in $(seq 91 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  if wait_for 50 test -e "/tmp/.X11-unix/X$n"; then
    display=":$n"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$display" ] || fail "no X server started"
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
wait_for 50 quiet || fail "the set keeps receiving commands after the start"

# Keys go to the main window: it takes the focus first (a notice window
# shown meanwhile may hold it), then the keys are typed as a user types them.
key() {
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
    sleep 0.1
  done
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
# Closes whatever modal window is in front with Return.
confirm() { xdotool key Return; sleep 0.5; }
shot() { [ -z "${VK_E2E_KEEP:-}" ] || import -window root "$work/$1.png"; }

# --- the series --------------------------------------------------------------
before="$(commands)"
key space
wait_for 100 test "$(commands)" -gt "$before" || fail "Space started no series"
wait_for 600 quiet || fail "the series does not end"
# The notice at the end of the series goes with a key or on its own.
confirm
shot 1-series

# --- store the curve in the family, save with F3, end with End ----------------
key Insert
shot 2-store
confirm        # the trace dialog: number and name as offered
key F3
sleep 1
shot 3-saved
key End
shot 4-end
confirm        # the exit question
wait_for 200 bash -c "! kill -0 $bench_pid 2>/dev/null" || fail "the program did not end"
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
