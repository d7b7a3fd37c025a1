// Reads the metadata block's "key=value" lines back into a RecordingInfo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recording_reader.h"

namespace tovanek::recording::binary {

// False with `error` saying which key is missing or wrong. `levels` gets the summary levels.
bool ParseMetadata(std::string_view text, RecordingInfo &info, std::vector<uint64_t> &levels, std::string &error);

}  // namespace tovanek::recording::binary
