// Writes a span of a recording, read through a RecordingReader, to a new file in either format.
#pragma once

#include <string>

#include "group_cursor.h"
#include "recording_reader.h"

namespace tovanek::recording {

// Creates `outPath` (never replacing a file; "-" is standard output) and writes the scans of every
// group whose time lies in `span`, with the markers in it. Times keep counting from the recording's
// start. False with `error` set, naming the file and the place, when reading or writing fails; a file
// begun is then removed.
bool ConvertRecording(RecordingReader &reader, const std::string &outPath, RecordingFormat format, ConvertSpan span,
                      std::string &error);
// How a converted file says its recording ended: as the recording says, or that it did not end.
std::string EndingOf(const RecordingInfo &info);

}  // namespace tovanek::recording
