// The buffer is sized once, so scaling a scan never allocates.
#include "scan_scaler.h"

#include <algorithm>

namespace tovanek::recording {

// Converts volts to the group's unit in one reused buffer, so a scaled result lasts only until the
// next call; without scalings the caller's own pointer comes back.
ScanScaler::ScanScaler(const RecordingGroup &group) : scalings_(group.scalings) {
    if (!scalings_.empty()) values_.resize(std::max(scalings_.size(), group.channels.size()));
}

const double *ScanScaler::Scaled(const double *volts, uint32_t count) {
    if (volts == nullptr || scalings_.empty()) return volts;
    const uint32_t held = std::min<uint32_t>(count, static_cast<uint32_t>(values_.size()));
    for (uint32_t i = 0; i < held; ++i) {
        // Channels beyond the last scaling keep their volts, through the default scale 1 and
        // offset 0.
        const ChannelScaling scaling = i < scalings_.size() ? scalings_[i] : ChannelScaling{};
        values_[i] = scaling.scale * volts[i] + scaling.offset;
    }
    return values_.data();
}

}  // namespace tovanek::recording
