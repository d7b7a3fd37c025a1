#!/usr/bin/env python3
"""Reads one scan of Sim1/ai0:1 through the driver's C interface with ctypes and prints the two voltages.

Usage: read_once.py [path/to/libtovanek-daq.so]
"""
import ctypes
import sys

DAQ_VAL_CFG_DEFAULT = -1
DAQ_VAL_VOLTS = 10348
DAQ_VAL_GROUP_BY_SCAN_NUMBER = 1


def load_driver(path):
    driver = ctypes.CDLL(path)
    driver.DaqCreateTask.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint32)]
    driver.DaqAddVoltageChannels.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32,
                                             ctypes.c_double, ctypes.c_double, ctypes.c_int32, ctypes.c_char_p]
    driver.DaqReadAnalog.argtypes = [ctypes.c_uint32, ctypes.c_int32, ctypes.c_double, ctypes.c_int32,
                                     ctypes.POINTER(ctypes.c_double), ctypes.c_uint32,
                                     ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_uint32)]
    driver.DaqClearTask.argtypes = [ctypes.c_uint32]
    driver.DaqGetErrorText.argtypes = [ctypes.c_char_p, ctypes.c_uint32]
    for name in ("DaqCreateTask", "DaqAddVoltageChannels", "DaqReadAnalog", "DaqClearTask", "DaqGetErrorText"):
        getattr(driver, name).restype = ctypes.c_int32
    return driver


def error_text(driver):
    text = ctypes.create_string_buffer(2048)
    driver.DaqGetErrorText(text, len(text))
    return text.value.decode("utf-8", "replace")


def read_once(driver):
    task = ctypes.c_uint32(0)
    volts = (ctypes.c_double * 2)()
    samples_read = ctypes.c_int32(0)
    status = driver.DaqCreateTask(b"read_once", ctypes.byref(task))
    if status >= 0:
        status = driver.DaqAddVoltageChannels(task, b"Sim1/ai0:1", b"", DAQ_VAL_CFG_DEFAULT, -10.0, 10.0,
                                              DAQ_VAL_VOLTS, None)
    if status >= 0:
        status = driver.DaqReadAnalog(task, 1, 10.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, volts, 2,
                                      ctypes.byref(samples_read), None)
    if status < 0:
        print(f"status {status}: {error_text(driver)}", file=sys.stderr)
    else:
        print(f"Sim1/ai0 = {volts[0]:.6f} V\nSim1/ai1 = {volts[1]:.6f} V")
    driver.DaqClearTask(task)
    return 1 if status < 0 else 0


if __name__ == "__main__":
    sys.exit(read_once(load_driver(sys.argv[1] if len(sys.argv) > 1 else "libtovanek-daq.so")))
