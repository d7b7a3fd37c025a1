#!/usr/bin/env python3
"""Reads tovanek-convert's HDF5 exports with h5py: value for value and time for time against the binary
recording (read with the README's numpy recipe), with the attributes that say what the numbers are and
the markers of the span; and the failures, which leave no file behind."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

try:
    import h5py
    import numpy as np
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (Debian: python3-h5py)")
    sys.exit(77)

recorder, converter, readme = sys.argv[1:4]
recipe = re.search(r"```python\n(import numpy.*?)```", open(readme, encoding="utf-8").read(), re.S).group(1)
namespace = {}
exec(recipe, namespace)
read_tvk = namespace["read_tvk"]


def tvk_blocks(path):
    """(kind, payload) of every block of a binary recording."""
    raw, pos = open(path, "rb").read(), 8
    while pos + 16 <= len(raw):
        size = struct.unpack_from("<I", raw, pos + 4)[0]
        yield raw[pos:pos + 4], raw[pos + 16:pos + 16 + size]
        pos += 16 + size


def tvk_markers(path):
    marks = []
    for kind, payload in tvk_blocks(path):
        if kind == b"MARK":
            seconds, size = struct.unpack_from("<dI", payload)
            marks.append((seconds, payload[16:16 + size].decode()))
    return marks


def convert(*arguments):
    return subprocess.run([converter, *arguments], capture_output=True, text=True)


def check_export(h5_path, tvk_path, first, last, seconds_of=None):
    """The export holds every scan of the recording from `first` to `last` seconds, and its markers.
    `seconds_of` turns the recipe's times of a group into seconds (a device-clocked group's indices)."""
    groups = read_tvk(tvk_path)
    with h5py.File(h5_path, "r") as exported:
        for index, name in enumerate(["A", "B"][:len(groups)]):
            times, values = groups[index]
            if seconds_of:
                times = seconds_of(name, times)
            keep = (times >= first) & (times <= last)
            assert keep.any(), (name, first, last)
            assert np.array_equal(exported[name]["seconds"][:], times[keep]), name
            assert np.array_equal(exported[name]["samples"][:], values[keep], equal_nan=True), name
        expected = [(t, text) for t, text in tvk_markers(tvk_path) if first <= t <= last]
        got = list(zip(exported["markers/seconds"][:], exported["markers/text"].asstr()[:]))
        assert got == expected, (got, expected)
        return len(exported["A/seconds"])


with tempfile.TemporaryDirectory() as folder:
    os.chdir(folder)
    environment = dict(os.environ, TOVANEK_DAQ_IIO="0")

    # A recording as the recorder writes it, with two markers sent on its standard input once it runs.
    run = subprocess.Popen([recorder, "--channels", "Sim1/ai0:2", "--interval", "5", "--duration", "0.6",
                            "--output", "run.tvk"], stdin=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=environment, text=True)
    assert "recording to" in run.stderr.readline()
    for text in ["valve open", "valve shut"]:
        time.sleep(0.2)
        run.stdin.write(text + "\n")
        run.stdin.flush()
    run.stdin.close()
    assert run.wait() == 0
    opened, shut = [seconds for seconds, _ in tvk_markers("run.tvk")]

    assert convert("run.tvk", "run.h5").returncode == 0
    whole = check_export("run.h5", "run.tvk", -np.inf, np.inf)
    assert whole >= 30, whole
    with h5py.File("run.h5", "r") as exported:
        root, a = exported.attrs, exported["A"]
        assert root["version"] and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", root["started"])
        assert root["ended"].startswith("stopped"), root["ended"]
        assert list(a.attrs["channels"]) == ["Sim1/ai0", "Sim1/ai1", "Sim1/ai2"]
        assert list(a.attrs["units"]) == ["V"] * 3
        assert list(a.attrs["minimum"]) == [-10] * 3 and list(a.attrs["maximum"]) == [10] * 3
        assert a.attrs["clock"] == "timer" and a.attrs["interval_ms"] == 5 and "rate_hz" not in a.attrs
        assert a["samples"].maxshape == (None, 3) and a["samples"].chunks is not None

    # Spans by marker and by time keep the recording's times and only the markers inside them.
    assert convert("--from", "valve open", "--to", "valve shut", "run.tvk", "valves.hdf5").returncode == 0
    between = check_export("valves.hdf5", "run.tvk", opened, shut)
    assert convert("--to-format", "hdf5", "--from", str(shut), "run.tvk", "after").returncode == 0
    after = check_export("after", "run.tvk", shut, np.inf)
    assert 0 < between < whole and 0 < after < whole, (between, after, whole)
    print(f"{whole} scans exported whole, {between} between the markers, {after} after the second")

    # A recording the test writes block by block: group A scaled to °C, group B on a device clock, a
    # marker's text beyond ASCII, and no end block, as a crash leaves it.
    def block(kind, payload):
        payload += bytes(-len(payload) % 8)
        head = kind + struct.pack("<II", len(payload), zlib.crc32(payload))
        return head + struct.pack("<I", zlib.crc32(head)) + payload

    def text_block(kind, text):
        raw = text.encode()
        return block(kind, struct.pack("<II", len(raw), 0) + raw)

    meta = {"format": "tovanek recording 1", "version": "9.9-test", "started": "2026-12-16T15:30:12.345Z",
            "time": "seconds since started", "summary_levels": "64,1024,16384,262144", "groups": "2",
            "group.0.name": "A", "group.0.clock": "timer", "group.0.interval_ms": "2.5", "group.0.channels": "2",
            "group.1.name": "B", "group.1.clock": "device", "group.1.rate_hz": "800", "group.1.channels": "1"}
    channels = {0: [("Sim1/ai0", "°C", 100, -50, -1, 1), ("Sim1/ai1", "°C", 20, 3.5, -2, 2)],
                1: [("Sim2/ai4", "V", 1, 0, -5, 5)]}
    for group, described in channels.items():
        for k, values in enumerate(described):
            for key, value in zip(["name", "unit", "scale", "offset", "minimum", "maximum"], values):
                meta[f"group.{group}.channel.{k}.{key}"] = str(value)
    a_times = np.arange(50) * 0.0025 + 0.0003
    a_values = np.sin(np.arange(100) * 0.37).reshape(50, 2) * 123.456789
    a_values[7, 1] = np.nan
    b_values = np.cos(np.arange(60) * 0.11).reshape(60, 1)
    made = b"TVKREC" + struct.pack("<H", 1)
    made += text_block(b"META", "".join(f"{key}={value}\n" for key, value in meta.items()))
    for first, end in [(0, 30), (30, 50)]:
        made += block(b"DATA", struct.pack("<4IQ", 0, end - first, 2, 1, first) + a_times[first:end].tobytes()
                      + a_values[first:end].tobytes())
    made += block(b"DATA", struct.pack("<4IQ", 1, 60, 1, 0, 0) + b_values.tobytes())
    made += block(b"MARK", struct.pack("<dII", 0.05, len("Ventil öffnet".encode()), 0) + "Ventil öffnet".encode())
    open("made.tvk", "wb").write(made)

    def clock_seconds(name, times):
        return times / 800.0 if name == "B" else times

    assert convert("made.tvk", "made.h5").returncode == 0
    check_export("made.h5", "made.tvk", -np.inf, np.inf, clock_seconds)
    assert convert("--from", "0.04", "--to", "0.07", "made.tvk", "made-span.h5").returncode == 0
    check_export("made-span.h5", "made.tvk", 0.04, 0.07, clock_seconds)
    with h5py.File("made.h5", "r") as exported:
        root, a, b = exported.attrs, exported["A"], exported["B"]
        assert (root["version"], root["started"]) == ("9.9-test", "2026-12-16T15:30:12.345Z")
        assert root["ended"] == "converted from a recording that did not end", root["ended"]
        assert list(a.attrs["units"]) == ["°C", "°C"] and list(b.attrs["units"]) == ["V"]
        assert list(a.attrs["scale"]) == [100, 20] and list(a.attrs["offset"]) == [-50, 3.5]
        assert list(a.attrs["minimum"]) == [-1, -2] and list(a.attrs["maximum"]) == [1, 2]
        assert a.attrs["interval_ms"] == 2.5 and b.attrs["clock"] == "device" and b.attrs["rate_hz"] == 800
        assert "interval_ms" not in b.attrs and list(b.attrs["channels"]) == ["Sim2/ai4"]
        assert np.isnan(a["samples"][7, 1])
    print("two groups with their units, scalings, clocks and a marker beyond ASCII exported alike")

    # A group of 9000 channels, whose attributes outgrow the 64 KiB that HDF5's oldest headers hold.
    wide = {"format": "tovanek recording 1", "started": "2026-12-16T15:30:12.345Z", "groups": "1",
            "group.0.name": "A", "group.0.clock": "timer", "group.0.interval_ms": "1", "group.0.channels": "9000"}
    wide.update({f"group.0.channel.{k}.name": f"Dev{k // 8}/ai{k % 8}" for k in range(9000)})
    wide_values = np.arange(18000.0).reshape(2, 9000)
    open("wide.tvk", "wb").write(
        b"TVKREC" + struct.pack("<H", 1) + text_block(b"META", "".join(f"{k}={v}\n" for k, v in wide.items()))
        + block(b"DATA", struct.pack("<4IQ", 0, 2, 9000, 1, 0) + np.array([0.5, 1.5]).tobytes() + wide_values.tobytes()))
    assert convert("wide.tvk", "wide.h5").returncode == 0
    with h5py.File("wide.h5", "r") as exported:
        assert np.array_equal(exported["A/samples"][:], wide_values)
        assert len(exported["A"].attrs["channels"]) == 9000 and exported["A"].attrs["channels"][-1] == "Dev1124/ai7"
        assert len(exported["A"].attrs["scale"]) == 9000

    # Failures: an existing OUT is kept as it was, and a file begun is removed when IN turns out damaged
    # half way (a data block's payload checksum is checked only when its scans are read).
    open("taken.h5", "w").write("kept")
    damaged = bytearray(made)
    damaged[made.index(b"DATA") + 16 + 24 + 8] ^= 1
    open("damaged.tvk", "wb").write(damaged)
    open("named.csv", "w").write("time [s],markers Sim1/ai0 [V]\n0.000000,1\n")
    cases = [
        (["run.tvk", "taken.h5"], 1, "taken.h5 exists already and is not replaced"),
        (["damaged.tvk", "damaged.h5"], 1, "damaged.tvk: byte "),
        (["named.csv", "named.h5"], 1, "the recording's group \"markers\" cannot be a group of an HDF5 file"),
        (["run.tvk", "no-folder/out.h5"], 1, "cannot create no-folder/out.h5: No such file or directory"),
        (["--to-format", "hdf5", "run.tvk", "-"], 2, "HDF5 cannot go to standard output"),
        (["--to-format", "hdf5", "run.tvk", "out.csv"], 2, "does not match the extension of out.csv"),
        (["--to-format", "csv", "run.tvk", "out.h5"], 2, "does not match the extension of out.h5"),
    ]
    for arguments, status, said in cases:
        result = convert(*arguments)
        assert result.returncode == status and said in result.stderr, (arguments, result.returncode, result.stderr)
        assert result.stderr.count("\n") == 1 or status == 2, result.stderr  # no HDF5 error stack
    assert open("taken.h5").read() == "kept"
    assert sorted(name for name in os.listdir(".") if not name.endswith(".tvk")) == \
        ["after", "made-span.h5", "made.h5", "named.csv", "run.h5", "taken.h5", "valves.hdf5", "wide.h5"], os.listdir(".")
    print("an existing file is kept, failures leave nothing behind")

    # A disk that fills up half way: a tmpfs smaller than the export, in a mount namespace of its own.
    if os.geteuid() != 0 or not shutil.which("unshare"):
        print("a full disk not tried: that needs root and unshare")
        sys.exit(0)
    os.mkdir("small")
    script = 'mount -t tmpfs -o size=8k tmpfs small && "$0" run.tvk small/full.h5; status=$?; ls -A small; exit $status'
    full = subprocess.run(["unshare", "--mount", "sh", "-c", script, converter], capture_output=True, text=True)
    assert full.returncode == 1, (full.returncode, full.stderr)
    assert full.stderr == "tovanek-convert: small/full.h5: writing HDF5 failed: No space left on device\n", full.stderr
    assert full.stdout == "", f"left on the full disk: {full.stdout}"
    print("a full disk fails with one line and leaves nothing behind")
