// Canonical channel names and the whole-or-nothing copy of name lists.
#include "channel_names.h"

#include <cstring>

#include "tovanek_daq.h"

namespace tovanek::daq {

// Formats channel names, joins them into a list and copies the finished list, with its terminator,
// into a caller's buffer.
std::string channelName(const Device &device, uint32_t channel) {
    return device.name() + "/ai" + std::to_string(channel);
}

void appendToList(std::string &list, std::string_view name) {
    if (!list.empty()) {
        list += ", ";
    }
    list += name;
}

int32_t copyWholeList(std::string_view list, char *buffer, uint32_t bufferSize, std::string &detail) {
    const size_t needed = list.size() + 1;
    // The size needed is returned as a positive int32_t, so a larger one is refused before the
    // cast.
    if (needed > INT32_MAX) {
        detail = "the list is longer than a status can report";
        return DAQ_ERROR_BUFFER_TOO_SMALL;
    }
    if (buffer == nullptr || bufferSize == 0) {
        return static_cast<int32_t>(needed);
    }
    // The terminator counts: a list of 9 characters needs 10 bytes.
    if (bufferSize < needed) {
        detail = "the buffer holds " + std::to_string(bufferSize) + " bytes; the list needs " + std::to_string(needed);
        return DAQ_ERROR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq
