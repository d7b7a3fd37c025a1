// What the read-stamping driver shim offers beside the driver's own functions.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Forgets the stamps taken so far; the next read of the first task is stamped first.
__attribute__((visibility("default"))) void PaceStampRestart();
// The monotonic nanoseconds of each read of the first task since the last restart, oldest first, and
// how many reads found the array full and went unstamped.
__attribute__((visibility("default"))) size_t PaceStampsTaken(const int64_t **stamps, uint64_t *unstamped);
}
