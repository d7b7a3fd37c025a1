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

run_tests() {
  build default
  ctest --preset default
  build sanitize
  ctest --preset sanitize
  # The driver is called from several threads: its own tests again under ThreadSanitizer.
  build tsan
  ctest --preset tsan
  if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
  # The Debian packages as users get them: built, passed by lintian, and used unpacked.
  scripts/package.sh
  tests/package/debian_packages_test.sh build-package
}

case "${1:-}" in
  run) install_missing_packages "${RUN_PACKAGES[@]}"; run_program ;;
  test) install_missing_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
