// Opens a CSV recording, as Tovanek writes it, for reading.
#pragma once

#include <memory>
#include <string>

#include "recording_reader.h"

namespace tovanek::recording {

std::unique_ptr<RecordingReader> OpenCsvRecording(const std::string &path, std::string &error);

}  // namespace tovanek::recording
