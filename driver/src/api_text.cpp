// The exported texts: the latest failure and the list of every physical channel.
#include "channel_names.h"
#include "driver_state.h"
#include "error_text.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

namespace {

std::string allPhysicalChannels(const Registry &registry) {
    std::string list;
    for (const auto &device : registry.devices()) {
        for (uint32_t channel = 0; channel < device->channelCount(); ++channel) {
            appendToList(list, channelName(*device, channel));
        }
    }
    return list;
}

int32_t asStatus(uint32_t size) {
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

}  // namespace

// Returns 0 when the whole text fitted, else the size it needs (a positive warning); never fails.
extern "C" int32_t DaqGetErrorText(char *buffer, uint32_t bufferSize) {
    DriverState &state = driverState();
    std::lock_guard guard(state.lock);
    const uint32_t needed = copyTextCut(state.latestFailure, buffer, bufferSize);
    return buffer != nullptr && bufferSize >= needed ? DAQ_SUCCESS : asStatus(needed);
}

// With a NULL buffer or a size of 0, returns the size needed; a buffer too small for the whole
// list is left untouched.
extern "C" int32_t DaqGetPhysicalChannels(char *buffer, uint32_t bufferSize) {
    return runOperation("DaqGetPhysicalChannels", [&](DriverState &state, std::string &detail) {
        return copyWholeList(allPhysicalChannels(*state.registry), buffer, bufferSize, detail);
    });
}
