#!/usr/bin/env bash
# Set-up for a fresh Debian machine: installs what is missing, builds, then starts the program
# (`run`) or runs every test (`test`).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

. scripts/packages.sh

# Unity builds parse the Qt headers once per batch of files instead of once per file: half the build time.
build() {  # build folder, then CMake options
  local folder=$1
  shift
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
  cmake --build "$folder" -j"$(nproc)"
}

run_program() {
  build build -DTOVANEK_BUILD_TESTS=OFF -DTOVANEK_BUILD_BENCH=OFF
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tovanek on a virtual display (Xvfb). Stop it with Ctrl+C."
    exec xvfb-run -a build/bin/tovanek
  fi
  exec build/bin/tovanek
}

run_tests() {
  build build -DTOVANEK_BUILD_TESTS=ON -DTOVANEK_BUILD_BENCH=ON
  ctest --test-dir build --output-on-failure -j2 --timeout 300
  build build-sanitize -DTOVANEK_SANITIZE=ON -DTOVANEK_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0 \
    LSAN_OPTIONS=suppressions="$PWD/tests/sanitizer/leak_suppressions.txt":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 600
  # The driver is called from several threads: its own tests again under ThreadSanitizer.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVANEK_TSAN=ON -DTOVANEK_BUILD_BENCH=OFF >/dev/null
  cmake --build build-tsan -j"$(nproc)" --target driver_tests
  TSAN_OPTIONS=halt_on_error=1:atexit_sleep_ms=0 ctest --test-dir build-tsan -L driver --output-on-failure -j2 --timeout 300
  if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
}

case "${1:-}" in
  run) install_missing_packages "${RUN_PACKAGES[@]}"; run_program ;;
  test) install_missing_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"; run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
