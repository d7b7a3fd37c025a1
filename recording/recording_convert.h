// Writes a span of a recording, read through a RecordingReader, to a new file in either format.
#pragma once

#include <string>

#include "recording_reader.h"

namespace tovanek::recording {

struct ConvertSpan {
    double from = -1e300;  // seconds since the recording's start, both ends included
    double to = 1e300;
};

// Creates `outPath` (never replacing a file; "-" is standard output) and writes the scans of every
// group whose time lies in `span`, with the markers in it. Times keep counting from the recording's
// start. False with `error` set, naming the file and the place, when reading or writing fails; a file
// begun is then removed.
bool ConvertRecording(RecordingReader &reader, const std::string &outPath, RecordingFormat format, ConvertSpan span,
                      std::string &error);

}  // namespace tovanek::recording
