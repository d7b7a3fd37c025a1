// The configured remote machines a channel list names while their first connection is in progress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "registry.h"

namespace tovanek::daq {

// Each machine still connecting that an entry of `list` names, once, in the order of the entries.
// Reads only the device part of each entry: a malformed list names what it can and is judged later.
std::vector<std::string> connectingMachines(std::string_view list, const Registry &registry);
// Waits for each such machine's first connection to end, each at most its connection time-out.
void awaitConnectingMachines(std::string_view list, const Registry &registry);

}  // namespace tovanek::daq
