#!/usr/bin/env bash
# The captions that the window manager shows are the windows' own, with
# nothing added: the program started on the bench (run by under_wm.sh), its
# main window and the raw-value window (F2) looked up by their X titles.
#
#   program_titles.sh VK_BENCH PROGRAM
set -euo pipefail

bench="$1" program="$2"
# shellcheck source-path=SCRIPTDIR source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vk-titles.XXXXXX")"
bench_pid=""

cleanup() {
  set +e
  end_processes "$bench_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# The first visible window whose title matches the pattern, waited for up to a minute.
visible_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
window_named() {
  wait_for 600 visible_named "$1" && visible_named "$1"
}

mkdir -p "$work/run/Config"
VK_RUN_DIR="$work/run" "$bench" "$program" > "$work/program.log" 2>&1 &
bench_pid=$!

main="$(window_named '^VK431' || true)"
[ -n "$main" ] || fail "the main window did not appear"
title="$(xdotool getwindowname "$main")"
[[ "$title" =~ ^VK431\ \(build\ [^\)]*\)$ ]] || fail "the main window's title is \"$title\""

# F2 shows the raw-value window.
focused() { timeout 5 xdotool windowfocus --sync "$main" && [ "$(xdotool getwindowfocus)" = "$main" ]; }
wait_for 300 focused || fail "the main window does not take the focus"
xdotool key --clearmodifiers F2
raw="$(window_named '^XY-Zeit' || true)"
[ -n "$raw" ] || fail "F2 showed no raw-value window"
title="$(xdotool getwindowname "$raw")"
[ "$title" = "XY-Zeit" ] || fail "the raw-value window's title is \"$title\""
echo "PASS: the titles are the windows' own"
