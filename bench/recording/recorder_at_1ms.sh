#!/bin/bash
# Runs tovanek-record at 1 ms on two simulated devices of 256 channels each, to a file and to
# /dev/null through standard output, and prints ticks against nominal, CPU, bytes per second and peak memory.
#
# Usage: bench/recording/recorder_at_1ms.sh [seconds (60)]; the build folder is $TOVANEK_BUILD_DIR, else ./build.
set -eu
seconds=${1:-60}
build=${TOVANEK_BUILD_DIR:-build}
recorder=$build/bin/tovanek-record
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/daq.toml" <<TOML
[[sim]]
name = "Big1"
channels = 256
[[sim]]
name = "Big2"
channels = 256
TOML
export TOVANEK_DAQ_CONFIG=$work/daq.toml TOVANEK_DAQ_IIO=0
arguments=(--channels 'Big1/ai0:255, Big2/ai0:255' --interval 1 --duration "$seconds")

report() {  # name, file holding the end line, bytes written, /usr/bin/time output
    local scans missed cpu rss
    scans=$(sed -n 's/^# ended: .* after \([0-9]*\) scans.*/\1/p' "$2")
    missed=$(sed -n 's/^# ended: .* scans, \([0-9]*\) missed ticks.*/\1/p' "$2")
    cpu=$(sed -n 's/^\s*Percent of CPU this job got: //p' "$4")
    rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$4")
    echo "$1: $scans scans of $((seconds * 1000)) nominal ($(awk "BEGIN{printf \"%.2f\", 100*$scans/($seconds*1000)}") %)," \
         "$missed missed, CPU $cpu of one core, $(awk "BEGIN{printf \"%.1f\", $3/$seconds/1e6}") MB/s, peak RSS $((rss / 1024)) MB"
}

/usr/bin/time -v -o "$work/file.time" "$recorder" "${arguments[@]}" --output "$work/run.csv" 2>/dev/null
tail -n 1 "$work/run.csv" >"$work/file.end"
report "to a file" "$work/file.end" "$(stat -c %s "$work/run.csv")" "$work/file.time"
rm "$work/run.csv"

/usr/bin/time -v -o "$work/null.time" "$recorder" "${arguments[@]}" --output - 2>/dev/null |
    tee >(wc -c >"$work/null.bytes") | tail -n 1 >"$work/null.end"
sleep 0.5  # wc finishes after tail
report "to a pipe" "$work/null.end" "$(cat "$work/null.bytes")" "$work/null.time"
