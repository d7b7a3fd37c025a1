#!/bin/sh
# Runs the long soak of the real program offscreen: bench/soak.sh [minutes] [seconds per Start-Stop cycle]
# The build folder is $TOVANEK_BUILD_DIR, else ./build; the soak stops by itself after the given minutes.
set -eu
build_dir=${TOVANEK_BUILD_DIR:-build}
soak="$build_dir/bin/tovanek_soak"
if [ ! -x "$soak" ]; then
    echo "soak.sh: $soak not found; build it with: cmake --build $build_dir --target tovanek_soak" >&2
    exit 2
fi
# The program loads the driver from beside itself; the soak's own link to it (for the open-task count)
# must resolve to that same file, or it would count the tasks of another copy.
LD_LIBRARY_PATH="$build_dir/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" QT_QPA_PLATFORM=offscreen exec "$soak" "$@"
