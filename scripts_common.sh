# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Debian packages the project needs to build, test and run.
VK_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libqcustomplot-dev
  libjpeg-dev libicu-dev libmspack-dev libbenchmark-dev
  xvfb openbox imagemagick xdotool poppler-utils
  clang libclang-rt-14-dev llvm-14
  qt6-wayland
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

# Whether the program has a screen for its windows. An X display counts when
# its socket (or, for a forwarded display such as ssh -X gives, its TCP port)
# is there and, once xdotool is installed to ask, the server answers this
# user; a Wayland display when the compositor's socket is there (Qt reaches it
# through qt6-wayland). A platform chosen in QT_QPA_PLATFORM that needs neither
# (offscreen, vnc, ...) is the user's own choice and is not checked.
vk_x_display_answers() {
  local display="${DISPLAY:-}" host number
  [ -n "$display" ] || return 1
  host="${display%:*}"
  number="${display##*:}"
  number="${number%%.*}"
  [[ "$number" =~ ^[0-9]+$ ]] || return 1
  case "$host" in
    "" | unix)
      # An X server may listen on the abstract socket alone.
      [ -S "/tmp/.X11-unix/X$number" ] || grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null ;;
    *)
      timeout 3 bash -c ': < "/dev/tcp/$1/$2"' _ "$host" "$((6000 + number))" 2>/dev/null ;;
  esac || return 1
  if command -v xdotool >/dev/null; then
    timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1 || return 1
  fi
}

vk_wayland_socket_there() {
  local socket="${WAYLAND_DISPLAY:-}"
  [ -n "$socket" ] || return 1
  [[ "$socket" == /* ]] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
  [ -S "$socket" ]
}

# Ends the script with one line that says what to do when there is no display.
vk_require_display() {
  case "${QT_QPA_PLATFORM:-}" in
    "" | *xcb* | *wayland*) ;;
    *) return 0 ;;
  esac
  if vk_x_display_answers; then
    return 0
  fi
  if vk_wayland_socket_there; then
    # Qt would try X first outside a session that calls itself Wayland.
    [ -n "${QT_QPA_PLATFORM:-}" ] || export QT_QPA_PLATFORM=wayland
    return 0
  fi
  local what="no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    what="the display ${DISPLAY:-$WAYLAND_DISPLAY} does not answer"
  fi
  echo "$0: $what; start it inside a desktop session, over ssh -X, or without a screen as: xvfb-run -a $0 (packages xvfb and xauth)" >&2
  exit 1
}

vk_configure() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
}

vk_build() {
  local dir="$1"
  shift
  vk_configure "$dir" "$@"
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
