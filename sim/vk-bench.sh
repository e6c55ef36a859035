#!/usr/bin/env bash
# vk-bench: starts the measuring program on the simulated bench.
#
#   vk-bench [PROGRAM [ARGUMENTS...]]
#
# Starts the pulse test set simulator, prepares the run folder, points its
# Config/ZARVENT.INI at the simulator's port ([COMPORT] Port) and at the
# oscilloscope driver stand-in ([PROGRAMM] Handyscope_dll), copies the language
# files into its Resource folder, runs PROGRAM there with the run folder as
# the current folder, and stops the simulator when the program ends.
# PROGRAM defaults to the program of this build; the arguments go to it.
#
# Environment: VK_RUN_DIR (run folder, default: run/ beside this script in the
# build tree), VK_RESOURCES (where the language files come from, default: the
# source tree's resources/), VK_SIM_OPTIONS (extra options of vk-pulsesim).
# This file is configured by CMake into build/sim/vk-bench.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${1:-@VK_BENCH_PROGRAM@}"
[ $# -gt 0 ] && shift
run_dir="${VK_RUN_DIR:-$here/run}"
resources="${VK_RESOURCES:-@PROJECT_SOURCE_DIR@/resources}"
simulator="$here/vk-pulsesim"
standin="$here/libhs4.so"

fail() {
  echo "vk-bench: $*" >&2
  exit 1
}

if [ ! -e "$program" ]; then
  fail "the program $program does not exist. The measuring program is not built yet, or the path is wrong."
fi
[ -f "$program" ] && [ -x "$program" ] || fail "$program is not an executable file."
[ -x "$simulator" ] || fail "the simulator $simulator is missing; build the target vk-pulsesim."
[ -f "$standin" ] || fail "the driver stand-in $standin is missing; build the target hs4."
program="$(realpath "$program")"
mkdir -p "$run_dir/Config" "$run_dir/Resource" || fail "cannot create the run folder $run_dir."
run_dir="$(realpath "$run_dir")"

# The settings file is Windows-1252 text; a path that code page cannot spell
# would reach the program garbled.
to_ansi() {
  printf '%s' "$1" | iconv -f UTF-8 -t WINDOWS-1252 2>/dev/null
}

# Sets one key in the settings file, keeping every other line: the key's line
# is replaced in its section (names compared ignoring case, as the program
# does), or the key is appended to the section, or the section to the file.
set_ini_key() {
  local file="$1" section="$2" key="$3" value="$4" tmp
  tmp="$file.vk-bench"
  [ -f "$file" ] || : > "$file"
  VK_SECTION="$section" VK_KEY="$key" VK_VALUE="$value" LC_ALL=C awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    function put() { printf "%s=%s\r\n", key, value; done = 1 }
    function flush_blanks() { while (blanks > 0) { printf "\r\n"; blanks-- } }
    BEGIN { section = ENVIRON["VK_SECTION"]; key = ENVIRON["VK_KEY"]; value = ENVIRON["VK_VALUE"]
            want = toupper(section); keyl = tolower(key); insec = 0; done = 0; blanks = 0; last = "" }
    {
      line = $0; sub(/\r$/, "", line); t = trim(line)
      if (t ~ /^\[.*\]$/) {
        if (insec && !done) put()
        flush_blanks()
        insec = (toupper(trim(substr(t, 2, length(t) - 2))) == want)
        printf "%s\r\n", line; last = t; next
      }
      if (insec && !done) {
        if (t == "") { blanks++; next }
        eq = index(t, "=")
        if (eq > 0 && tolower(trim(substr(t, 1, eq - 1))) == keyl) { flush_blanks(); put(); last = t; next }
      }
      flush_blanks(); printf "%s\r\n", line; last = t
    }
    END {
      if (insec && !done) put()
      if (!done) {
        if (NR > 0 && last != "") printf "\r\n"
        printf "[%s]\r\n", want; put(); printf "\r\n"
      }
      flush_blanks()
    }' "$file" > "$tmp" && mv "$tmp" "$file"
}

state_dir="$(mktemp -d "${TMPDIR:-/tmp}/vk-bench.XXXXXX")" || fail "cannot create a temporary folder."
export VK_SIM_STATE="$state_dir/pulse"
sim_pid=""

stop_simulator() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
  fi
  rm -rf "$state_dir"
}
trap stop_simulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# shellcheck disable=SC2086
"$simulator" --verbose ${VK_SIM_OPTIONS:-} > "$state_dir/port" 2> "$run_dir/vk-pulsesim.log" &
sim_pid=$!
port=""
for _ in $(seq 100); do
  port="$(head -n 1 "$state_dir/port")"
  [ -n "$port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$port" ] || fail "the simulator did not start; see $run_dir/vk-pulsesim.log."

ini="$run_dir/Config/ZARVENT.INI"
port_ansi="$(to_ansi "$port")" || fail "the port path $port cannot be written in Windows-1252."
standin_ansi="$(to_ansi "$standin")" || fail "the path $standin cannot be written in Windows-1252; build elsewhere."
set_ini_key "$ini" COMPORT Port "$port_ansi" || fail "cannot write $ini."
set_ini_key "$ini" PROGRAMM Handyscope_dll "$standin_ansi" || fail "cannot write $ini."

# Writable copies: the program records texts without translation in the
# current language file and writes it back when the run ends.
shopt -s nullglob nocaseglob
for lng in "$resources"/*.lng; do
  install -m 644 "$lng" "$run_dir/Resource/" || fail "cannot copy $lng."
done
shopt -u nullglob nocaseglob

echo "vk-bench: pulse test set on $port, run folder $run_dir" >&2
cd "$run_dir" || fail "cannot enter $run_dir."
# In the background so that a stop signal to the launcher reaches the program
# at once; the simulator is stopped once the program has ended.
"$program" "$@" &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null' INT TERM
while kill -0 "$program_pid" 2>/dev/null; do
  wait "$program_pid"
done
wait "$program_pid"
status=$?
stop_simulator
exit $status
