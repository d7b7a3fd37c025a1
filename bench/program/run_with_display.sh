#!/bin/sh
# Runs the whole-program benchmark with its window on a private Xvfb display, then, for the same seconds
# at each interval, the bare timerfd loop whose row is the floor under the program's gaps:
# bench/program/run_with_display.sh [seconds per run (20)] [interval ms ... (1 10)]
# (build folder: $TOVANEK_BUILD_DIR, else ./build)
set -eu
build_dir=${TOVANEK_BUILD_DIR:-build}
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$build_dir/bin/tovanek_program_bench" "$@"
seconds=${1:-20}
[ $# -gt 0 ] && shift
for interval in ${*:-1 10}; do
  echo "floor at $interval ms, $seconds s, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$build_dir/bin/tovanek_timerfd_floor" "$seconds" "$interval"
done
