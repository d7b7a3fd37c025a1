// Recording a task on the device's own sample clock: every sample, at its index over the rate.
#pragma once

#include "recorder_options.h"

// Records until the duration's last sample, a stop signal, a driver failure (lost samples included) or
// a recording failure; returns the exit status.
int RecordDeviceClocked(const RecorderOptions &options);
