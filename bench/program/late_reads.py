#!/usr/bin/env python3
"""Sorts the late reads of a traced run by what the program's thread was doing when each fell due.

Reads `perf script -F comm,tid,cpu,time,event,trace` output on stdin: uprobe hits on DaqReadAnalog and
sched:sched_switch / sched:sched_wakeup events. Reads less than 0.2 ms apart belong to one tick. A gap
longer than the limit is put down to one of:
  busy             the thread was running when the read fell due: the program's own work was in the way;
  woken late       the thread slept and its wake-up came more than 0.2 ms after the read fell due: the
                   timer's wake-up, which no program work can hasten;
  waited for a CPU the thread was woken in time (or preempted) but ran more than 0.2 ms after the read fell due.
"""
import collections
import re
import sys

SAME_TICK = 0.0002
SLACK = 0.0002
LINE = re.compile(r'\s*(.+?)\s+(\d+)\s+\[(\d+)\]\s+([\d.]+):\s+(\S+):\s*(.*)')
SWITCH = re.compile(r'prev_pid=(\d+) .*prev_state=(\S+) ==> next_comm=.+? next_pid=(\d+)')


def percentile(sorted_values, share):
    return sorted_values[min(len(sorted_values) - 1, int(len(sorted_values) * share))]


def main():
    interval = float(sys.argv[1]) / 1000 if len(sys.argv) > 1 else 0.001
    limit = float(sys.argv[2]) / 1000 if len(sys.argv) > 2 else 0.0013
    events = []
    for line in sys.stdin:
        match = LINE.match(line)
        if match:
            _, tid, _, time, event, trace = match.groups()
            events.append((float(time), int(tid), event, trace))
    events.sort()
    reads = [e for e in events if 'DaqReadAnalog' in e[2]]
    if len(reads) < 2:
        sys.exit('no reads traced: is the probe on the driver the program loaded?')
    thread = collections.Counter(e[1] for e in reads).most_common(1)[0][0]

    ticks = []
    for time, *_ in reads:
        if not ticks or time - ticks[-1] > SAME_TICK:
            ticks.append(time)
    runs, wakeups, running_since = [], [], None
    for time, _, event, trace in events:
        if event == 'sched:sched_wakeup' and f'pid={thread} ' in trace:
            wakeups.append(time)
        elif event == 'sched:sched_switch':
            previous, _, following = SWITCH.search(trace).groups()
            if int(following) == thread:
                running_since = time
            if int(previous) == thread and running_since is not None:
                runs.append((running_since, time))
                running_since = None

    causes = collections.Counter()
    gaps = sorted(later - earlier for earlier, later in zip(ticks, ticks[1:]))
    for earlier, later in zip(ticks, ticks[1:]):
        if later - earlier <= limit:
            continue
        due = earlier + interval
        if any(start <= due < end for start, end in runs):
            causes['busy'] += 1
            continue
        woken = next((w for w in wakeups if w >= due - SLACK), None)
        causes['woken late' if woken is not None and woken - due > SLACK else 'waited for a CPU'] += 1

    print(f'{len(ticks)} ticks; gap p50 {percentile(gaps, .5) * 1e3:.3f} ms, p99 {percentile(gaps, .99) * 1e3:.3f} ms, '
          f'largest {gaps[-1] * 1e3:.3f} ms')
    late = sum(causes.values())
    print(f'{late} gaps over {limit * 1e3:.1f} ms ({100 * late / len(gaps):.2f} %): ' +
          ', '.join(f'{cause} {causes[cause]}' for cause in ('busy', 'woken late', 'waited for a CPU')))
    lengths = sorted((end - start) * 1e3 for start, end in runs)
    print(f'the thread ran {len(lengths)} times without a break: p50 {percentile(lengths, .5):.3f} ms, '
          f'p99 {percentile(lengths, .99):.3f} ms, largest {lengths[-1]:.3f} ms; ' +
          ', '.join(f'over {t} ms {sum(1 for x in lengths if x > t)}' for t in (0.5, 1, 2)))


if __name__ == '__main__':
    main()
