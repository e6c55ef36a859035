# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Debian packages the project needs to build, test and run.
VK_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libqcustomplot-dev
  libjpeg-dev libicu-dev libmspack-dev libbenchmark-dev
  xvfb imagemagick xdotool poppler-utils
  clang libclang-rt-14-dev llvm-14
)

vk_install_missing() {
  local missing=()
  local p
  for p in "${VK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

vk_build() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# The sanitizers' settings for running the tests of the sanitizer build: every
# finding ends the program with a stack (llvm-symbolizer from llvm-14 gives
# the fuzzers' stacks their lines); the suppressions name only what a system
# library allocates for itself, never Qt as a whole (see fuzz/README.md).
vk_sanitizer_env() {
  local supp
  supp="$(pwd)/fuzz/sanitizers"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
}
