// The pace of the driver reads as the driver saw them: the program runs on the read-stamping shim, and a
// run's gaps between stamped reads are summed up here.
#pragma once

#include "stamp_gaps.h"

namespace bench {

// Points the program's driver loader at the shim; call before the program starts.
void UseReadStampingDriver();
// Starts a fresh series of stamps.
void RestartReadPace();
// The gaps between the reads stamped since the last restart; no reads when the shim is not loaded.
ReadPace TakeReadPace();

}  // namespace bench
