#!/usr/bin/env bash
# The program installed with cmake --install into a folder of its own and
# started from there on the simulated bench, in German and in English side by
# side: it comes up, talks to the set, ends the orderly way on SIGTERM, and
# what it translated went through the language file of its language in the
# installed Resource/.
#
#   install_run.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail

cmake="$1" build="$2" source="$3"
# shellcheck source-path=SCRIPTDIR source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
bench="$build/sim/vk-bench"
work="$(mktemp -d "${TMPDIR:-/tmp}/vk-install.XXXXXX")"
declare -A bench_pid=()

# Runs however the script ends: nothing it started outlives it.
cleanup() {
  set +e
  end_processes "${bench_pid[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

# Whether the simulated set receives a command from the program (process
# $2) while it runs, within a minute.
set_was_spoken_to() {
  local log="$1" pid="$2"
  for _ in $(seq 600); do
    grep -q '^<- ' "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The entries of a language file (no comments, no blank lines, no CR), byte
# by byte: the files are Windows-1252 text.
entries() {
  tr -d '\r' < "$1" | LC_ALL=C grep -av -e '^[[:space:]]*;' -e '^[[:space:]]*$' || true
}

install_into() {
  "$cmake" --install "$build" --prefix "$1" > "$work/install.log" 2>&1 ||
    fail "cmake --install into $1: $(cat "$work/install.log")"
}

# --- what the installation holds ---------------------------------------------
prefix="$work/check/VK431"
install_into "$prefix"
[[ -f "$prefix/VK431" && -x "$prefix/VK431" ]] || fail "the program is not installed"
for file in "$source"/resources/*.lng "$source"/resources/keyboard/*.kbd; do
  installed="$prefix/Resource/$(basename "$file")"
  cmp -s "$file" "$installed" || fail "$installed is missing or differs from $file"
done
# The simulated bench, the tests and the benchmarks stay in the build tree.
strays="$(find "$prefix" \( -name 'libhs4*' -o -name 'vk-pulsesim' -o -name 'vk-bench' -o -name 'tst_*' \
                            -o -name 'bench_*' -o -name 'vk-testrun' \) -print)"
[ -z "$strays" ] || fail "installed beside the program: $strays"

# --- the installed program in each language ----------------------------------
# An empty folder of language files for the launcher to copy: the program
# meets the installed files as they were installed.
mkdir -p "$work/none"

# Installs a copy of its own for the language and starts it there; each copy
# has its own runtime folder, so that neither finds the other running.
start_in() {
  local language="$1"
  local prefix="$work/$language/VK431"
  install_into "$prefix"
  mkdir -p "$prefix/Config"
  printf '[PROGRAMM]\r\nLanguage=%s\r\n' "$language" > "$prefix/Config/ZARVENT.INI"
  mkdir -m 700 "$work/$language/runtime"
  VK_RUN_DIR="$prefix" VK_RESOURCES="$work/none" QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$work/$language/runtime" \
    "$bench" "$prefix/VK431" > "$work/$language/bench.log" 2>&1 &
  bench_pid[$language]=$!
}

finish_in() {
  local language="$1" other="$2" status=0
  local prefix="$work/$language/VK431" pid="${bench_pid[$language]}"
  # The main window's start-up step talks to the set a second after every
  # window has been created: its first command shows the program is up.
  set_was_spoken_to "$prefix/vk-pulsesim.log" "$pid" ||
    fail "$language: no command reached the set; $(tail -n 5 "$work/$language/bench.log")"
  kill -0 "$pid" 2>/dev/null || fail "$language: the program ended at start-up"
  kill -TERM "$pid"
  wait "$pid" || status=$?
  unset "bench_pid[$language]"
  [ "$status" -eq 0 ] || fail "$language: the program ended with status $status on SIGTERM"

  # Texts without a translation (the main window's caption among them) are
  # recorded in the file of the program's language, which it writes back
  # keeping every entry it read from it; the other language's file stays as
  # installed.
  local file="$prefix/Resource/$language.lng" installed="$source/resources/$language.lng" lost
  lost="$(LC_ALL=C grep -avxFf <(entries "$file") <(entries "$installed") || true)"
  [ -z "$lost" ] || fail "$language: entries of the installed file lost: $lost"
  LC_ALL=C grep -aqvxFf <(entries "$installed") <(entries "$file") ||
    fail "$language: nothing was recorded in $file"
  cmp -s "$prefix/Resource/$other.lng" "$source/resources/$other.lng" ||
    fail "$language: the file of $other changed"
}

start_in 1031
start_in 1033
finish_in 1031 1033
finish_in 1033 1031
echo "installed program started in 1031 and 1033"
