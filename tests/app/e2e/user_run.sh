#!/usr/bin/env bash
# The measuring program worked as a user works it: started through the bench
# launcher on a real X server (Xvfb), driven only by keys and a mouse drag
# sent from outside (xdotool), then its files checked.
#
#   user_run.sh VK_BENCH PROGRAM output|transfer
#
# Keeps the run folder and screenshots in $VK_E2E_KEEP when that is set.
set -euo pipefail

bench="$1" program="$2" mode="$3"
# shellcheck source-path=SCRIPTDIR source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vk-e2e.XXXXXX")"
run="$work/run"
fail_log="$run/vk-pulsesim.log"
xvfb_pid="" bench_pid=""

# Runs however the script ends (a failed check, a signal): nothing it started
# outlives it. No "set -e" in here: a "wait" on a killed child returns non-zero.
cleanup() {
  set +e
  end_processes "$bench_pid" "$xvfb_pid"
  if [ -n "${VK_E2E_KEEP:-}" ]; then
    mkdir -p "$VK_E2E_KEEP" && cp -r "$work"/. "$VK_E2E_KEEP"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the run folder: a series that ends at its limit, the family on --------
mkdir -p "$run/Config"
# The load currents of the series' set points, from its start value up to its
# limit in its steps, as the settings below give them.
case "$mode" in
  output) betriebsart=1 setpoints="10 20 30 40 50" ;;
  transfer) betriebsart=2 setpoints="10 20 30 40" ;;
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

visible() { xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1"; }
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
count() { find "$run" -name "$1" | wc -l; }
saved() { [ "$(count '*.csv')" -eq 2 ] && [ "$(count '*.jpg')" -eq 2 ]; }

# The chart's plot in the main window, as "WxH+X+Y": the box of its grid's
# colour in a picture of the window.
plot_box() {
  import -window "$main" "$work/window.png" &&
    convert "$work/window.png" -fill black +opaque '#00FF00' -format '%@' info:
}
# The bottom axis' labels below the plot: only a zoom changes them (the
# mouse's cursor lines stay inside the plot).
axis_labels() {
  import -window "$main" "$work/window.png" &&
    convert "$work/window.png" -crop "$labels" +repage "$work/$1.png"
}
same_labels() {
  compare -metric AE "$work/$1.png" "$work/$2.png" null: >/dev/null 2>&1
}
labels_changed() {
  axis_labels zoomed
  same_labels unzoomed zoomed
  [ $? -eq 1 ]
}
# The window shows the same plot and labels twice in a row: it has redrawn
# what the closed trace dialog covered.
plot_settled() {
  local first
  first="$(plot_box)" && box="$(plot_box)" && [ "$box" = "$first" ]
}
labels_settled() {
  axis_labels unzoomed && axis_labels again && same_labels unzoomed again
}
# Zooms in as a user does, dragging from the upper left to the lower right of
# a box in the right half of the plot: every measured point lies left of it,
# out of view.
zoom() {
  local w h x y
  wait_for 300 plot_settled || fail "the main window's picture keeps changing"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no chart grid in the main window ($box)"
  w="${BASH_REMATCH[1]}" h="${BASH_REMATCH[2]}" x="${BASH_REMATCH[3]}" y="${BASH_REMATCH[4]}"
  labels="$((w + 40))x40+$((x - 20))+$((y + h + 2))"
  wait_for 300 labels_settled || fail "the chart's axis keeps changing"
  xdotool mousemove --window "$main" $((x + w / 2)) $((y + h / 10)) mousedown 1 \
    mousemove --window "$main" $((x + w * 7 / 10)) $((y + h / 2)) \
    mousemove --window "$main" $((x + w * 9 / 10)) $((y + h * 9 / 10)) mouseup 1
  wait_for 300 labels_changed || fail "dragging over the chart did not zoom it"
}

# --- the series --------------------------------------------------------------
before="$(commands)"
key space
wait_for 300 test "$(commands)" -gt "$before" || fail "Space started no series"
# The set has answered at the series' last set point (its current in tenths
# of an ampere); the series has ended when the set then hears nothing for two
# seconds.
last="${setpoints##* }"
wait_for 600 grep -q "^-> Ga${last}0," "$run/vk-pulsesim.log" || fail "the series does not reach ${last} A"
wait_for 100 quiet || fail "the series does not end"
shot 1-series

# --- store the curve twice, the second time zoomed; F3 zoomed; End ------------
key Insert
shot 2-store
answer "the trace dialog"      # curve 1, number and name as offered
zoom
shot 3-zoomed
key Insert
answer "the trace dialog"      # curve 2
key F3
wait_for 600 saved || fail "F3 wrote no two CSV files and pictures"
shot 4-saved
# Saved: End asks nothing and ends the program.
key End
shot 5-end
wait_for 600 bash -c "! kill -0 $bench_pid 2>/dev/null" || fail "the program did not end"
wait "$bench_pid" || fail "the program ended with status $?"
bench_pid=""

# --- the files -----------------------------------------------------------------
# One line per set point of the series, whatever the zoom: the load current
# of each, rounded to whole amperes, in rising order (curves 1 to 4 keep
# rising x, and x rises with the current in both modes).
csv1="$(find "$work" -name 'K01 (*).csv')"
csv2="$(find "$work" -name 'K02 (*).csv')"
[ -n "$csv1" ] || fail "no CSV file of curve 1 in the data folder"
[ -n "$csv2" ] || fail "no CSV file of curve 2 (stored zoomed) in the data folder"
for csv in "$csv1" "$csv2"; do
  bad="$(LC_ALL=C grep -cvE $'^-?[0-9]+,[0-9]{3};-?[0-9]+,[0-9]{3}\r$' "$csv" || true)"
  [ "$bad" -eq 0 ] || fail "$csv holds $bad lines that are no point"
  currents="$(tr -d '\r' < "$csv" | LC_ALL=C awk -F';' '{ sub(",", ".", $2); printf "%s%d", (NR > 1 ? " " : ""), $2 + 0.5 }')"
  [ "$currents" = "$setpoints" ] || fail "$csv holds the currents '$currents', not '$setpoints'"
done
cmp -s "$csv1" "$csv2" || fail "the curve stored zoomed differs from the one stored unzoomed"
for jpg in "$(find "$work" -name 'K01 (*).jpg')" "$(find "$work" -name 'K02 (*).jpg')"; do
  [ -n "$jpg" ] || fail "a curve's JPEG picture is missing in the data folder"
  size="$(identify -format '%wx%h' "$jpg")"
  [ "$size" = "800x600" ] || fail "the picture $jpg is $size"
done
grep -q '^LetzterVersuchsPfad=' "$run/Config/ZARVENT.INI" || fail "the settings were not written at the end"
echo "PASS: $mode series stored unzoomed and zoomed, saved zoomed: $csv2 ($setpoints A)"
