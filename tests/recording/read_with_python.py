#!/usr/bin/env python3
"""Records a short run with the recorder and reads it back with Python's csv module."""
import csv
import subprocess
import sys
import tempfile

recorder = sys.argv[1]
with tempfile.TemporaryDirectory() as folder:
    path = folder + "/run.csv"
    subprocess.run([recorder, "--channels", "Sim1/ai0:2", "--interval", "5", "--duration", "0.2",
                    "--output", path], check=True, stderr=subprocess.DEVNULL)
    with open(path, newline="", encoding="utf-8") as file:
        rows = [row for row in csv.reader(file) if row and not row[0].startswith("#")]
header, data = rows[0], rows[1:]
assert header == ["time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]", "A Sim1/ai2 [V]"], header
assert len(data) >= 20, len(data)
for row in data:
    assert len(row) == len(header), row
    values = [float(cell) for cell in row]
    assert all(-10 <= value <= 10 for value in values[1:]), row
print(f"{len(data)} rows of {len(header)} columns read")
