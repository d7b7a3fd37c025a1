// Turns a group's scan of volts into its values in the group's unit, on the writer's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "recording_setup.h"

namespace tovanek::recording {

class ScanScaler {
public:
    explicit ScanScaler(const RecordingGroup &group);
    // `volts` itself when the group keeps volts or was not read; else its values, valid until the next call.
    const double *Scaled(const double *volts, uint32_t count);

private:
    std::vector<ChannelScaling> scalings_;
    std::vector<double> values_;
};

}  // namespace tovanek::recording
