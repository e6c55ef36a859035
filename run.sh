#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the simulated bench.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts_common.sh
vk_install_missing
vk_build build
if [ ! -x build/app/VK431 ]; then
  echo "Built. The measuring program's windows are not built yet, so there is nothing to start."
  exit 0
fi
exec build/sim/vk-bench build/app/VK431 "$@"
