// The exported question a caller asks before a call that would wait on the network: which remote
// machines that a channel list names are still connecting.
#include <cstring>

#include "channel_list.h"
#include "connecting_machines.h"
#include "driver_state.h"
#include "error_text.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

extern "C" int32_t DaqGetConnectingMachines(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    return runOperation("DaqGetConnectingMachines", [&](DriverState &state, std::string &detail) {
        if (physicalChannels == nullptr) {
            detail = "the channel list is NULL";
            return DAQ_ERROR_NULL_ARGUMENT;
        }
        const std::string_view list(physicalChannels, strnlen(physicalChannels, kMaxChannelListLength));
        std::string names;
        const std::vector<std::string> machines = connectingMachines(list, *state.registry);
        for (const std::string &machine : machines) {
            names += (names.empty() ? "" : ", ") + machine;
        }
        copyTextCut(names, buffer, bufferSize);
        return static_cast<int32_t>(machines.size());
    });
}
