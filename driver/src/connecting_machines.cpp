// The configured remote machines a channel list names while their first connection is in progress.
//
// A caller naming such a machine is better served by a short wait than by "still connecting" at its
// first call; a machine that was reached, given up, or waits to try again never holds anyone up.
#include "connecting_machines.h"

#include <algorithm>

namespace tovanek::daq {
namespace {

std::string_view trimmedName(std::string_view entry) {
    entry = entry.substr(0, entry.find('/'));
    const size_t first = entry.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> deviceNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        if (const std::string_view name = trimmedName(list.substr(0, comma)); !name.empty()) {
            names.push_back(name);
        }
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return names;
}

}  // namespace

std::vector<std::string> connectingMachines(std::string_view list, const Registry &registry) {
    std::vector<std::string> machines;
    for (const std::string_view device : deviceNames(list)) {
        std::string machine = registry.connectingMachine(device);
        if (!machine.empty() && std::find(machines.begin(), machines.end(), machine) == machines.end()) {
            machines.push_back(std::move(machine));
        }
    }
    return machines;
}

void awaitConnectingMachines(std::string_view list, const Registry &registry) {
    for (const std::string_view device : deviceNames(list)) {
        if (!registry.connectingMachine(device).empty()) {
            registry.awaitConnection(device);
        }
    }
}

}  // namespace tovanek::daq
