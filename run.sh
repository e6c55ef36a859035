#!/usr/bin/env bash
# Installs what is missing, builds what it starts, and starts the program on
# the simulated bench. Without a display it stops at once and says what to do.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts_common.sh
# Before installing: this needs nothing but the environment.
vk_require_display
vk_install_missing
# Now xdotool is there to ask the X server whether it answers this user.
vk_require_display
# The program, the pulse test set simulator and the driver stand-in (the
# launcher build/sim/vk-bench is written when the build is configured);
# ./test.sh builds the rest.
vk_configure build
cmake --build build -j"$(nproc)" --target VK431 vk-pulsesim hs4
exec build/sim/vk-bench build/app/VK431 "$@"
