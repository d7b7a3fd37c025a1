#!/bin/bash
# Samples the program and its Xvfb server with perf while the program draws only new points at 1 ms,
# once at 2 x 32 and once at 2 x 256 channels: bench/program/profile_live.sh [output folder (/tmp)]
# (build folder: $TOVANEK_BUILD_DIR, else ./build). Read with: perf report -i <folder>/live-32.data --children --sort symbol -g none
set -eu
out=${1:-/tmp}
log=$(mktemp)
bench/program/run_with_display.sh 6 1 > "$log" 2>&1 &
runner=$!
sleep 3
# the script runs xvfb-run, whose children are the X server and the program
processes=$(pgrep -P "$(pgrep -P "$runner" -f xvfb-run)" | paste -sd, -)
for channels in 32 256; do
  until grep -q "program on 2 x $channels" "$log"; do sleep 0.2; done
  # past the 2 s the charts take to fill, inside the 6 s of drawing new points only
  sleep 2.5
  perf record -F 499 --call-graph dwarf,8192 -p "$processes" -o "$out/live-$channels.data" -- sleep 4
done
wait "$runner"
cat "$log"
rm -f "$log"
