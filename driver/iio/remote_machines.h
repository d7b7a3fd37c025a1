// The configured remote IIO machines, each reached on a thread of its own.
#pragma once

#include <memory>

#include "backend.h"

namespace tovanek::daq::iio {

// Starts a thread per machine in `config` and returns at once. An unreachable machine leaves one
// line on standard error.
std::unique_ptr<RemoteMachines> reachRemoteMachines(const IioConfig &config);

}  // namespace tovanek::daq::iio
