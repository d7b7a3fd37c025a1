#!/bin/bash
# Why reads come late: traces every driver read (a uprobe on DaqReadAnalog) and the scheduler's switches
# and wake-ups for 6 s while the program draws new points at 1 ms under Xvfb, then sorts each gap over
# 1.3 ms by what the program's thread was doing when the read fell due (bench/program/late_reads.py):
#   bench/program/late_reads.sh [channels per group (32)] [output folder (/tmp)]
# (build folder: $TOVANEK_BUILD_DIR, else ./build). Needs root for the probe and the scheduler's
# tracepoints, and perf (Debian package linux-perf).
set -euo pipefail
channels=${1:-32}
out=${2:-/tmp}
build_dir=$(readlink -f "${TOVANEK_BUILD_DIR:-build}")
driver=$(readlink -f "$build_dir/bin/libtovanek-daq.so")
command -v perf > /dev/null || { echo "$0: needs perf (Debian package linux-perf)" >&2; exit 1; }
log=$(mktemp)
cleanup() { perf probe -q -d 'probe_libtovanek*:*' 2> /dev/null || true; rm -f "$log"; }
trap cleanup EXIT
perf probe -q -d 'probe_libtovanek*:*' 2> /dev/null || true
perf probe -q -x "$driver" --add DaqReadAnalog
TOVANEK_BUILD_DIR=$build_dir TOVANEK_BENCH_CHANNELS=$channels bench/program/run_with_display.sh 12 1 > "$log" 2>&1 &
runner=$!
until grep -q "program on 2 x $channels" "$log"; do sleep 0.2; done
# past the 2 s the charts take to fill, inside the 12 s of drawing new points only
sleep 3
perf record -q -a -k CLOCK_MONOTONIC -e 'probe_libtovanek:DaqReadAnalog' -e sched:sched_switch -e sched:sched_wakeup \
  -o "$out/late-reads-$channels.data" -- sleep 6
wait "$runner"
grep "program, new points only" "$log"
perf script -i "$out/late-reads-$channels.data" -F comm,tid,cpu,time,event,trace 2> /dev/null | bench/program/late_reads.py 1 1.3
