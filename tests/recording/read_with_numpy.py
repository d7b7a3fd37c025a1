#!/usr/bin/env python3
"""Runs the README's numpy recipe on what the recorder wrote: sample for sample against the converter's
CSV, and on a file whose recorder was killed with SIGKILL, which must hold all but the last second."""
import csv
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

recorder, converter, readme = sys.argv[1:4]
recipe = re.search(r"```python\n(import numpy.*?)```", open(readme, encoding="utf-8").read(), re.S).group(1)
assert len(recipe.strip().splitlines()) <= 10, "the README's recipe must stay within ten lines"
namespace = {}
exec(recipe, namespace)
read_tvk = namespace["read_tvk"]
environment = dict(os.environ, TOVANEK_DAQ_IIO="0")

with tempfile.TemporaryDirectory() as folder:
    subprocess.run([recorder, "--channels", "Sim1/ai0:2", "--interval", "5", "--duration", "0.3",
                    "--output", folder + "/run.tvk"], check=True, stderr=subprocess.DEVNULL, env=environment)
    subprocess.run([converter, folder + "/run.tvk", folder + "/run.csv"], check=True)
    times, values = read_tvk(folder + "/run.tvk")[0]
    with open(folder + "/run.csv", newline="", encoding="utf-8") as file:
        rows = [row for row in csv.reader(file) if row and not row[0].startswith("#")][1:]
    assert values.shape == (len(rows), 3), (values.shape, len(rows))
    assert len(rows) >= 30, len(rows)
    for scan, row in enumerate(rows):
        assert abs(times[scan] - float(row[0])) <= 0.5e-6 + 1e-12, (scan, times[scan], row[0])  # rounded to the microsecond
        for channel in range(3):
            expected = float(row[1 + channel])
            assert abs(values[scan, channel] - expected) <= 5e-9 * abs(expected), (scan, channel)
    print(f"{len(rows)} scans of 3 channels read alike by numpy and through the CSV")

    killed = subprocess.Popen([recorder, "--channels", "Sim1/ai0:7, Sim2/ai0:7", "--interval", "1",
                               "--output", folder + "/killed.tvk"], stderr=subprocess.PIPE, env=environment)
    assert b"recording to" in killed.stderr.readline()
    began = time.monotonic()
    time.sleep(2.0)
    killed.send_signal(signal.SIGKILL)
    ran = time.monotonic() - began
    killed.wait()
    times, values = read_tvk(folder + "/killed.tvk")[0]
    assert values.shape[1] == 16, values.shape
    assert times[-1] >= ran - 1.0, f"the file ends at {times[-1]:.3f} s of a run of {ran:.3f} s"
    print(f"killed after {ran:.2f} s: numpy reads {len(times)} scans up to {times[-1]:.3f} s")
