#!/bin/sh
# Runs the whole-program benchmark with its window on a private Xvfb display:
# bench/program/run_with_display.sh [seconds per run] [interval ms ...]   (build folder: $TOVANEK_BUILD_DIR, else ./build)
set -eu
build_dir=${TOVANEK_BUILD_DIR:-build}
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build_dir/bin/tovanek_program_bench" "$@"
