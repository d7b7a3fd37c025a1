// The recorder's one task and the part of its recording's setup that does not depend on the pace.
#pragma once

#include <chrono>
#include <cstdint>

#include "recorder_options.h"
#include "recording_setup.h"

// Creates the task and adds the channels of `options`; `channels` is then their count. The caller
// sets a clock, if any, and starts it. False at the driver's first failure.
bool AddRecorderChannels(const RecorderOptions &options, uint32_t &task, uint32_t &channels);

// File, format, version, time origin, channel names and range of the recording's only group.
tovanek::recording::RecordingSetup RecorderSetup(const RecorderOptions &options, uint32_t channels,
                                                 std::chrono::system_clock::time_point origin);
