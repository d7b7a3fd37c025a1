// The channel-list parser: "<device>/ai<N>" and "<device>/ai<N>:<M>" entries, comma-separated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "registry.h"

namespace tovanek::daq {

// Longest channel list accepted, in bytes, terminator not counted.
inline constexpr size_t kMaxChannelListLength = 4096;

struct ParsedChannel {
    Device *device;
    uint32_t channel;
    std::string entry;  // the list entry that named it, for error texts
};

// Expands `text` into its channels, in order, looking device names up in `registry` only.
// Returns DAQ_SUCCESS, or the status of the first offending entry with `error` naming it.
int32_t parseChannelList(const char *text, const Registry &registry, std::vector<ParsedChannel> &channels,
                         std::string &error);

}  // namespace tovanek::daq
