// A simulated device's sample clock: samples computed on demand from the monotonic clock.
//
// The clock divides a 100 MHz base by a whole number, so a rate is rounded to the nearest 1e8 / n
// S/s. Sample k is taken at the start plus k periods; a sample counts as acquired once its instant
// has come, and the samples acquired and not yet taken sit in a buffer of the asked length, which
// holds no memory: a sample is computed when it is taken. No thread runs behind it.
#pragma once

#include <memory>
#include <string>

#include "backend.h"
#include "sim_signal.h"

namespace tovanek::daq {

constexpr double kSimBaseClockHz = 100.0e6;

// Checks `request` against the device's clock and limits, then makes its stream.
int32_t openSimStream(const SimSignal &signal, const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                      std::string &error);

}  // namespace tovanek::daq
