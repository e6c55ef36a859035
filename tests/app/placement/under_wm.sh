#!/usr/bin/env bash
# Runs a command on a real X server with a window manager, so that windows
# get the border and title bar a user sees: Xvfb (1280 x 1024 unless told
# otherwise) with openbox.
#
#   under_wm.sh [--screen WIDTHxHEIGHT] COMMAND [ARGUMENTS...]
#
# The command runs with DISPLAY set and QT_QPA_PLATFORM=xcb; its status is
# the script's. Both servers end with the script, however it ends.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
screen=1280x1024
if [ "${1:-}" = --screen ]; then
  screen="$2"
  shift 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/vk-wm.XXXXXX")"
xvfb_pid="" wm_pid=""

# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  set +e
  end_processes "$wm_pid" "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts clients.
: > "$work/display"
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 300 grep -q '[0-9]' "$work/display" || fail "no X server started"
DISPLAY=":$(tr -dc '0-9' < "$work/display")"
export DISPLAY

# Openbox keeps its files below HOME (the test's own folder); it has taken
# the screen once it names itself on the root window.
setpriv --pdeathsig KILL openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm_pid=$!
# shellcheck disable=SC2317 # run by wait_for
wm_ready() { obxprop --root 2>/dev/null | grep -q '^_NET_SUPPORTING_WM_CHECK'; }
wait_for 300 wm_ready || { cat "$work/openbox.log" >&2; fail "the window manager did not start"; }

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
