// The one rule for device names, shared by the channel-list parser, the configuration and the registry.
#pragma once

#include <string_view>

namespace tovanek::daq {

// Letters, digits, '_', '-' and '.'; at least one character. Names compare exactly (case-sensitive).
bool isValidDeviceName(std::string_view name);

inline constexpr std::string_view kDeviceNameRule =
    "a device name is one or more ASCII letters, digits, '_', '-' or '.'";

}  // namespace tovanek::daq
