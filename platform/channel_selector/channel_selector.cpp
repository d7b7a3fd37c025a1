// DaqMakeChannelSelector: the run time's text selector, handed the driver's channels and list expansion.
#include <cstring>
#include <string>

#include "channel_ranges.h"
#include "daq.h"
#include "ui.h"

namespace {

int32_t CompactChannels(const char *choices, char *buffer, uint32_t bufferSize) {
    if (!choices) return DAQ_ERROR_NULL_ARGUMENT;
    const std::string compact = tovanek::platform::CompactChannelNames(choices);
    const size_t needed = compact.size() + 1;
    if (!buffer || bufferSize == 0) return static_cast<int32_t>(needed);
    if (bufferSize < needed) return DAQ_ERROR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compact.c_str(), needed);
    return DAQ_SUCCESS;
}

constexpr UiTextChoicesSource kDriverChannels{DaqGetPhysicalChannels, DaqExpandChannelList, CompactChannels,
                                              DaqGetMachineStates};

}  // namespace

extern "C" int32_t DaqMakeChannelSelector(int panel, int control, int multiSelect) {
    const int32_t status = UiMakeTextSelector(panel, control, multiSelect, &kDriverChannels);
    if (status < 0) return status;
    // Each channel the field names has its own name and unit in the group's channel table; a field with
    // no chart beside it has none, and its selector works all the same.
    const int32_t units = UiMakeChannelUnitsButton(panel, control, DaqExpandChannelList);
    return units == UI_ERR_BAD_CONTROL ? status : units;
}
