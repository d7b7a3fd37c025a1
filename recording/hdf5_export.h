// Exports a span of a recording to a new HDF5 file that any HDF5 tool reads without knowing Tovanek.
#pragma once

#include <string>

#include "group_cursor.h"
#include "recording_reader.h"

namespace tovanek::recording {

// Creates `outPath` (never replacing a file) and writes, per group, the scans whose time lies in `span`
// and, under /markers, the markers in it; the layout is in docs/recording-format.md. False with `error`
// set, one line naming the file, when reading or writing fails; the file begun is then removed.
bool ExportHdf5(RecordingReader &reader, const std::string &outPath, ConvertSpan span, std::string &error);

}  // namespace tovanek::recording
