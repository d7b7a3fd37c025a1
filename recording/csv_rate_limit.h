// The sample rate past which a CSV recording cannot keep up, and the refusal that names the way out.
#pragma once

#include <string>

#include "recording_setup.h"

namespace tovanek::recording {

// Samples per second over all channels of both groups that CSV text is written at with room to spare:
// formatting takes about a quarter of a core here (bench/README.md, "Recording device-clocked samples").
constexpr double kCsvMaxSamplesPerSecond = 2000000.0;

// Samples per second over all channels of both groups, from each group's interval.
double AggregateSampleRate(const RecordingSetup &setup);
// Why a CSV recording of `setup` is refused, naming the binary format; empty when it is not.
std::string CsvRateRefusal(const RecordingSetup &setup);

}  // namespace tovanek::recording
