// Opens a binary recording for reading.
#pragma once

#include <memory>
#include <string>

#include "recording_reader.h"

namespace tovanek::recording {

std::unique_ptr<RecordingReader> OpenBinaryRecording(const std::string &path, std::string &error);

}  // namespace tovanek::recording
