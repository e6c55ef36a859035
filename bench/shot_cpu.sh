#!/usr/bin/env bash
# The measuring program's processor time per shot on the simulated bench:
# an output-characteristics series of SHOTS shots (default 60) under Xvfb
# with the openbox window manager, in four settings: the shot display and
# the raw-value window on, each alone, and both off. The processor time
# (utime + stime of /proc/PID/stat) and the resident memory (VmRSS) of the
# program's process are read when the simulator has fired the 10th pulse
# and when it fires the last one; the time per shot is their difference
# over the pulses between. The settings take turns, REPEATS rounds (default
# 3); the medians and the ratio of both on to both off close the output.
#
#   bench/shot_cpu.sh [BUILD_DIR]        # default: build
#
# SHOTS=5000 makes a long run: series one after the other, SERIES shots each
# (default: SHOTS, at most 780, the load currents from 10 A in 1 A steps).
# SETTINGS picks settings (default "11 10 01 00": display and raw window
# on/off); TIMERDELAY sets the series' pause between shots in ms (default 100).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(realpath "${1:-$root/build}")"
shots="${SHOTS:-60}"
repeats="${REPEATS:-3}"
delay="${TIMERDELAY:-100}"
settings="${SETTINGS:-11 10 01 00}"
warmup=10

# shellcheck source-path=SCRIPTDIR source=../tests/app/script_helpers.sh
source "$root/tests/app/script_helpers.sh"

if [ -z "${VK_SHOT_CPU_WORK:-}" ]; then
  for f in app/VK431 sim/vk-bench; do
    [ -x "$build/$f" ] || fail "$build/$f is not built"
  done
  [ "$shots" -gt "$((warmup + 10))" ] || fail "SHOTS must be more than $((warmup + 10))"
  # Its own folder for everything the run writes, the window manager's files,
  # the program's runtime folder (its single-copy lock) and temporary files.
  work="$(mktemp -d "${TMPDIR:-/tmp}/vk-shotcpu.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home" "$work/runtime" "$work/tmp"
  chmod 700 "$work/runtime"
  status=0
  VK_SHOT_CPU_WORK="$work" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
    "$root/tests/app/placement/under_wm.sh" "$0" "$build" || status=$?
  exit "$status"
fi

# --- inside the X server with its window manager -----------------------------
work="$VK_SHOT_CPU_WORK"
bench_pid=""
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  set +e
  end_processes "$bench_pid"
}
trap cleanup EXIT

ticks="$(getconf CLK_TCK)"
# Pulses the simulator has fired so far.
pulses() { awk '/^   pulse [0-9]+ fired/ { n = $2 } END { print n + 0 }' "$run/vk-pulsesim.log" 2>/dev/null || echo 0; }
# Processor ticks (user + system) and resident kB of the program.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }

# Waits until the simulator has fired pulse $1 and returns as soon as it
# has, so that what is read next is keyed to that pulse.
await_pulse() {
  local want="$1" p last="" idle=0
  while :; do
    p="$(pulses)"
    [ "$p" -ge "$want" ] && return 0
    if [ "$p" = "$last" ]; then
      idle=$((idle + 1))
      # Twenty seconds without a pulse: the series stopped early.
      [ "$idle" -lt 4000 ] || fail "the series stopped at pulse $p, before pulse $want"
    else
      idle=0 last="$p"
    fi
    sleep 0.005
  done
}

# The shots of one run go in series of a length the set can give (load
# currents from 10 A in 1 A steps, at most 790 A); a longer run starts the
# series again with Space. Measured from the 10th shot of the first series,
# within each series (the pauses between series are left out).
length="${SERIES:-$((shots < 780 ? shots : 780))}"
[ "$length" -gt "$((warmup + 1))" ] && [ "$length" -le 780 ] || fail "SERIES must lie between $((warmup + 2)) and 780"
count=$(((shots + length - 1) / length))

# One run: $1 the shot display on (1) or off (0), $2 the raw-value window on
# or off. Sets result to "ms_per_shot rss_kb_at_start rss_kb_at_end".
run_program() {
  local display="$1" raw="$2"
  run="$work/run.$display$raw.$round"
  fail_log="$run/vk-pulsesim.log"
  mkdir -p "$run/Config"
  printf '%s\r\n' \
    "[BETRIEBSART]" "Betriebsart=1" "Timerdelay=$delay" "Gatespannung=15" \
    "Automatik_StartWert=10" "Automatik_IncWert=1" "Automatik_MaxStrom=$((10 + length - 1))" \
    "Automatik_autoinc=true" "" \
    "[Charteinstellungen]" "Schussanzeige_oc=$([ "$display" = 1 ] && echo true || echo false)" "" \
    > "$run/Config/ZARVENT.INI"
  VK_RUN_DIR="$run" "$build/sim/vk-bench" "$build/app/VK431" > "$run/program.log" 2>&1 &
  bench_pid=$!
  program_pid=""
  wait_for 600 pgrep -P "$bench_pid" -x VK431 || fail "the program did not start"
  program_pid="$(pgrep -P "$bench_pid" -x VK431)"
  main=""
  for _ in $(seq 600); do
    main="$(xdotool search --onlyvisible --name '^VK431' 2>/dev/null | head -n 1 || true)"
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || fail "the main window did not appear"
  wait_for 600 grep -q '^<- ' "$run/vk-pulsesim.log" || fail "no start-up command reached the set"
  wait_for 30 quiet || fail "the set keeps receiving commands after the start"
  if [ "$raw" = 1 ]; then
    key F2
    wait_for 300 bash -c "xdotool search --onlyvisible --name '^XY-Zeit\$' >/dev/null 2>&1" ||
      fail "F2 did not show the raw-value window"
  fi
  local ticks_sum=0 pulses_sum=0 r0="" r1 c0 p0 c1 p1 s first
  for s in $(seq "$count"); do
    first=$(((s - 1) * length + 1))
    key space
    if [ "$s" = 1 ]; then
      await_pulse "$warmup"
    else
      await_pulse "$first"
    fi
    c0="$(cpu_ticks)" p0="$(pulses)"
    [ -n "$r0" ] || r0="$(rss_kb)"
    await_pulse "$((s * length))"
    c1="$(cpu_ticks)" p1="$(pulses)"
    ticks_sum=$((ticks_sum + c1 - c0))
    pulses_sum=$((pulses_sum + p1 - p0))
    # Each series of a long run on its own, to see whether anything grows.
    [ "$count" = 1 ] || awk -v s="$s" -v c="$((c1 - c0))" -v p="$((p1 - p0))" -v t="$ticks" -v r="$(rss_kb)" \
      'BEGIN { printf "  series %d: %.2f ms per shot, RSS %d kB\n", s, c * 1000 / t / p, r }' >&2
    # The series has ended when the set has heard nothing for two seconds.
    wait_for 300 quiet || fail "the series does not end"
  done
  r1="$(rss_kb)"
  end_processes "$bench_pid"
  bench_pid=""
  result="$(awk -v c="$ticks_sum" -v p="$pulses_sum" -v t="$ticks" -v r0="$r0" -v r1="$r1" \
    'BEGIN { printf "%.2f %d %d", c * 1000 / t / p, r0, r1 }')"
}

declare -A names=([11]="shot display and raw-value window on" [10]="shot display alone"
                  [01]="raw-value window alone" [00]="both off")
declare -A results
for round in $(seq "$repeats"); do
  for config in $settings; do
    run_program "${config:0:1}" "${config:1:1}"
    results[$config]+="$result;"
    read -r ms r0 r1 <<< "$result"
    printf 'round %d, %-38s %7.2f ms per shot, RSS %d -> %d kB\n' "$round" "${names[$config]}:" "$ms" "$r0" "$r1"
  done
done

median() { tr ';' '\n' | awk 'NF { print $1 }' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '\nProcessor time of the program per shot, %d shots a run (from the %dth), medians of %d rounds\n\n' \
  "$((count * length))" "$warmup" "$repeats"
printf '| %-38s | %10s | %-22s |\n' setting "ms / shot" "RSS at start -> end"
printf '|%s|%s|%s|\n' "----------------------------------------" "------------" "------------------------"
for config in $settings; do
  m="$(median <<< "${results[$config]}")"
  rss="$(tr ';' '\n' <<< "${results[$config]}" | awk 'NF { r0 = $2; r1 = $3 } END { printf "%.1f -> %.1f MB", r0 / 1024, r1 / 1024 }')"
  printf '| %-38s | %10.2f | %-22s |\n' "${names[$config]}" "$m" "$rss"
done
[ -n "${results[11]:-}" ] && [ -n "${results[00]:-}" ] || exit 0
on="$(median <<< "${results[11]}")"
off="$(median <<< "${results[00]}")"
awk -v on="$on" -v off="$off" 'BEGIN {
  r = on / off
  printf "\nratio on / off: %.2f (goal: at most 2)\n", r
  exit (r <= 2 ? 0 : 1) }'
