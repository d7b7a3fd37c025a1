// Turns the negative errno values that libiio returns into driver statuses and readable reasons.
#pragma once

#include <cstdint>
#include <string>

namespace tovanek::daq::iio {

// A time-out, a vanished device or connection, or any other read failure.
int32_t statusFromIioError(int negativeErrno);

// libiio's own wording for an error code, e.g. "Connection refused".
std::string describeIioError(int negativeErrno);

}  // namespace tovanek::daq::iio
