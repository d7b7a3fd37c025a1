#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, then starts the program
# (`run`) or runs every test (`test`).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

. scripts/packages.sh

# The build variants and their test environments are CMake presets (CMakePresets.json), so that a
# developer gets the same trees by hand as CI does here.
build() {  # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$(nproc)"
}

run_program() {
  build run
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tovanek on a virtual display (Xvfb). Stop it with Ctrl+C."
    exec xvfb-run -a build/bin/tovanek
  fi
  exec build/bin/tovanek
}

# The Debian packages as users get them are built at the lowest priority while the sanitizer suite
# runs: its tests mostly wait on timers and on the programs they start, and the package build takes
# the idle time. It runs in a process group of its own, so that a failed suite stops all of it.
start_package_build() {
  PACKAGE_LOG=$(mktemp)
  setsid nice -n 19 scripts/package.sh >"$PACKAGE_LOG" 2>&1 &
  PACKAGE_JOB=$!
  trap 'kill -- -"$PACKAGE_JOB" 2>/dev/null; rm -f "$PACKAGE_LOG"' EXIT
}

finish_package_build() {
  local status=0
  wait "$PACKAGE_JOB" || status=$?
  trap - EXIT
  cat "$PACKAGE_LOG"
  rm -f "$PACKAGE_LOG"
  [ "$status" -eq 0 ] || { echo "scripts/package.sh failed ($status)" >&2; return "$status"; }
  # Built, passed by lintian, and used unpacked.
  tests/package/debian_packages_test.sh build-package
}

run_tests() {
  build default
  ctest --preset default
  build sanitize
  start_package_build
  ctest --preset sanitize
  finish_package_build
  # The driver is called from several threads: its own tests again under ThreadSanitizer.
  build tsan
  ctest --preset tsan
  if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
}

case "${1:-}" in
  run) install_missing_packages "${RUN_PACKAGES[@]}"; run_program ;;
  test) install_missing_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
