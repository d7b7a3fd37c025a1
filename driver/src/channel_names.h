// Channel names as the driver writes them ("Sim1/ai7"), and whole name lists handed to a caller's buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend.h"

namespace tovanek::daq {

// The canonical name: the device's name, "/ai" and the channel number without leading zeros.
std::string channelName(const Device &device, uint32_t channel);

// Appends `name` to a ", "-separated list.
void appendToList(std::string &list, std::string_view name);

// Hands out a whole list or nothing, for the exported list calls: with a NULL buffer or a size of 0
// returns the size needed, terminator included; a buffer too small is left untouched and fails.
int32_t copyWholeList(std::string_view list, char *buffer, uint32_t bufferSize, std::string &detail);

}  // namespace tovanek::daq
