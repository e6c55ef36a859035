#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then
# the same tests in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzzer for a short while (fuzz/README.md). VK_FUZZ_SECONDS sets the
# time per fuzzer (default 20).
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts_common.sh
vk_install_missing
vk_build build
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)")

vk_build build-asan -DVK_SANITIZE=ON
vk_sanitizer_env
(cd build-asan && ctest --output-on-failure -j"$(nproc)")

vk_build build-fuzz -DVK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fuzz/run.sh build-fuzz "${VK_FUZZ_SECONDS:-20}"
