// Column names for a group: its channel list written out one channel at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovanek::recording {

// "Sim1/ai0:2, Sim2/ai5" gives Sim1/ai0, Sim1/ai1, Sim1/ai2, Sim2/ai5. Where the list does not give
// exactly `count` channels (the driver's own count is the truth), the names are ch0, ch1, ...
std::vector<std::string> ChannelNames(const std::string &list, uint32_t count);

}  // namespace tovanek::recording
