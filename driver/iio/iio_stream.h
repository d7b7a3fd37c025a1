// The sample clock of an IIO device running for one task: a reader thread refills the device's
// IIO buffer into the driver's own ring, and the task's reads take from the ring without waiting
// on libiio.
//
// The thread owns its own libiio context and buffer; the ring, the counts and the failure are
// shared with the task's calls and guarded by the stream's lock. A stop cancels a refill under
// way and joins the thread.
#pragma once

#include <memory>
#include <string>

#include "backend.h"
#include "buffer_reader.h"

namespace tovanek::daq::iio {

std::unique_ptr<SampleStream> makeIioStream(StreamSource source, uint64_t bufferSamplesPerChannel);

}  // namespace tovanek::daq::iio
