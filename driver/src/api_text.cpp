// The exported texts: the latest failure, the list of every physical channel and the remote machines' states.
#include "channel_names.h"
#include "driver_state.h"
#include "error_text.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

namespace {

int32_t asStatus(uint32_t size) {
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

}  // namespace

// This thread's latest failure. Returns 0 when the whole text fitted, else the size it needs (a positive warning); never fails.
extern "C" int32_t DaqGetErrorText(char *buffer, uint32_t bufferSize) {
    const uint32_t needed = copyTextCut(latestFailure(), buffer, bufferSize);
    return buffer != nullptr && bufferSize >= needed ? DAQ_SUCCESS : asStatus(needed);
}

// With a NULL buffer or a size of 0, returns the size needed; a buffer too small for the whole
// list is left untouched.
extern "C" int32_t DaqGetPhysicalChannels(char *buffer, uint32_t bufferSize) {
    return runOperation("DaqGetPhysicalChannels", [&](DriverState &state, std::string &detail) {
        return copyWholeList(state.registry->physicalChannels(), buffer, bufferSize, detail);
    });
}

extern "C" int32_t DaqGetMachineStates(char *buffer, uint32_t bufferSize) {
    return runOperation("DaqGetMachineStates", [&](DriverState &state, std::string &detail) {
        return copyWholeList(state.registry->machineStates(), buffer, bufferSize, detail);
    });
}
