// The exported channel operations: adding a list to a task, expanding a list, and a task's channel names.
//
// Adding checks every argument, then adds the whole list or nothing.
#include <cmath>
#include <cstring>

#include "channel_list.h"
#include "channel_names.h"
#include "connecting_machines.h"
#include "driver_state.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

namespace {

// The settings other than the channel list, in the order they are judged.
int32_t checkSettings(int32_t terminalConfig, double minVal, double maxVal, int32_t units,
                      const char *customScaleName, std::string &detail) {
    if (units != DAQ_VAL_VOLTS) {
        detail = "units " + std::to_string(units) + " are not supported; only volts (10348)";
        return DAQ_ERROR_UNSUPPORTED_UNITS;
    }
    if (terminalConfig != DAQ_VAL_CFG_DEFAULT) {
        detail = "terminal configuration " + std::to_string(terminalConfig) +
                 " is not supported; only the device's default (-1)";
        return DAQ_ERROR_UNSUPPORTED_TERMINAL_CONFIG;
    }
    if (customScaleName != nullptr && *customScaleName != '\0') {
        detail = "custom scales are not supported; pass NULL or an empty name";
        return DAQ_ERROR_CUSTOM_SCALE_UNSUPPORTED;
    }
    if (!(maxVal > minVal) || !std::isfinite(minVal) || !std::isfinite(maxVal)) {
        detail = "the maximum (" + std::to_string(maxVal) + ") must be a number above the minimum (" +
                 std::to_string(minVal) + ")";
        return DAQ_ERROR_INVALID_RANGE;
    }
    return DAQ_SUCCESS;
}

// Only adding waits, under its task's lock alone: expanding a list is what a window asks while it
// draws, so it answers "still connecting" at once instead.
void awaitNamedMachines(const char *list, const Registry &registry) {
    const size_t length = strnlen(list, kMaxChannelListLength + 1);
    if (length <= kMaxChannelListLength) {
        awaitConnectingMachines(std::string_view(list, length), registry);
    }
}

}  // namespace

extern "C" int32_t DaqAddVoltageChannels(uint32_t task, const char *physicalChannels, const char *,
                                         int32_t terminalConfig, double minVal, double maxVal, int32_t units,
                                         const char *customScaleName) {
    return runTaskOperation("DaqAddVoltageChannels", task, [&](DriverState &state, Task &opened, std::string &detail) {
        if (physicalChannels == nullptr) {
            detail = "the channel list is NULL";
            return DAQ_ERROR_NULL_ARGUMENT;
        }
        int32_t status = checkSettings(terminalConfig, minVal, maxVal, units, customScaleName, detail);
        std::vector<ParsedChannel> parsed;
        if (status == DAQ_SUCCESS) {
            awaitNamedMachines(physicalChannels, *state.registry);
            status = parseChannelList(physicalChannels, *state.registry, parsed, detail);
        }
        if (status == DAQ_SUCCESS) {
            status = opened.addChannels(parsed, VoltageRange{minVal, maxVal}, detail);
        }
        return status;
    });
}

// The list is parsed exactly as DaqAddVoltageChannels parses it, so a caller that shows or checks
// lists agrees with what a task would be given.
extern "C" int32_t DaqExpandChannelList(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    return runOperation("DaqExpandChannelList", [&](DriverState &state, std::string &detail) {
        if (physicalChannels == nullptr) {
            detail = "the channel list is NULL";
            return DAQ_ERROR_NULL_ARGUMENT;
        }
        std::vector<ParsedChannel> parsed;
        const int32_t status = parseChannelList(physicalChannels, *state.registry, parsed, detail);
        if (status < 0) {
            return status;
        }
        std::string names;
        for (const ParsedChannel &channel : parsed) {
            appendToList(names, channelName(*channel.device, channel.channel));
        }
        return copyWholeList(names, buffer, bufferSize, detail);
    });
}

extern "C" int32_t DaqGetTaskChannelNames(uint32_t task, char *buffer, uint32_t bufferSize) {
    return runTaskOperation("DaqGetTaskChannelNames", task, [&](DriverState &, Task &opened, std::string &detail) {
        std::string names;
        for (const TaskChannel &channel : opened.channels()) {
            appendToList(names, channelName(*channel.device, channel.channel));
        }
        return copyWholeList(names, buffer, bufferSize, detail);
    });
}
