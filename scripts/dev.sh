#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, then starts the program
# (`run`) or runs every test (`test`).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

. scripts/packages.sh

# The build variants and their test environments are CMake presets (CMakePresets.json), so that a
# developer gets the same trees by hand as CI does here.
# A tree made by another generator (make, before Ninja) cannot be configured again in place.
build() {  # preset
  cmake --preset "$1" >/dev/null 2>&1 || cmake --fresh --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$(nproc)"
}

# Where CI's time goes: each step's start, in minutes and seconds since the set-up began.
step() {
  printf '== %02d:%02d %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$1"
}

run_program() {
  build run
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tovanek on a virtual display (Xvfb). Stop it with Ctrl+C."
    exec xvfb-run -a build/bin/tovanek
  fi
  exec build/bin/tovanek
}

# Building takes whole cores; most tests wait on timers and on the programs they start. So the next
# tree is built at the lowest priority while a suite runs, in a process group of its own (a failed
# suite stops all of it), and its output is shown when it is waited for.
start_in_background() {  # function and its arguments
  BACKGROUND_LOG=$(mktemp)
  export -f build build_packages_and_the_last_trees
  setsid nice -n 19 bash -c 'set -euo pipefail; "$@"' background "$@" >"$BACKGROUND_LOG" 2>&1 &
  BACKGROUND_JOB=$!
  trap 'kill -- -"$BACKGROUND_JOB" 2>/dev/null; rm -f "$BACKGROUND_LOG"' EXIT
}

finish_background() {  # what it was, for the message
  local status=0
  wait "$BACKGROUND_JOB" || status=$?
  trap - EXIT
  cat "$BACKGROUND_LOG"
  rm -f "$BACKGROUND_LOG"
  [ "$status" -eq 0 ] || { echo "$1 failed ($status)" >&2; return "$status"; }
}

# The Debian packages as users get them, then the ThreadSanitizer and fuzzing trees.
build_packages_and_the_last_trees() {
  scripts/package.sh
  build tsan
  scripts/fuzz.sh --build-only
}

# Every test runs once, under AddressSanitizer and UndefinedBehaviorSanitizer: on two cores a second,
# unsanitized run of the same suite would cost more than the rest of CI. The optimised build is still
# checked: the packages are built from it, and their test runs the installed program.
run_tests() {
  step "building the sanitizer tree"
  build sanitize
  start_in_background build_packages_and_the_last_trees
  step "the tests under the sanitizers"
  ctest --preset sanitize
  step "waiting for the package, ThreadSanitizer and fuzzing builds"
  finish_background "the package, ThreadSanitizer and fuzzing builds"
  # Built, passed by lintian, and used unpacked.
  step "the packages"
  tests/package/debian_packages_test.sh build-package
  # The driver is called from several threads: its own tests again under ThreadSanitizer.
  step "the driver's tests under ThreadSanitizer"
  ctest --preset tsan
  step "fuzzing"
  scripts/fuzz.sh
  step "done"
}

case "${1:-}" in
  run) install_missing_packages "${RUN_PACKAGES[@]}"; run_program ;;
  test) install_missing_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
