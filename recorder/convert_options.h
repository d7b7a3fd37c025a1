// The converter's command line.
#pragma once

#include <string>

#include "recording_convert.h"
#include "recording_reader.h"
#include "recording_setup.h"

struct ConvertOptions {
    std::string input;
    std::string output;
    tovanek::recording::RecordingFormat format = tovanek::recording::RecordingFormat::Binary;
    // OUT is an HDF5 export rather than a recording; `format` then plays no part.
    bool hdf5 = false;
    tovanek::recording::ConvertSpan span;
    // A marker's text given for --from or --to instead of a time; the span takes that marker's time.
    std::string fromMarker;
    std::string toMarker;
    bool help = false;
    bool version = false;
};

// False with `error` set when the command line is not usable.
bool ParseConvertOptions(int argc, char **argv, ConvertOptions &options, std::string &error);
const char *ConvertUsage();
// Puts the times of the markers named for --from and --to into the span; false with `error` naming the
// marker when IN has none of that name, or when the span then ends before it begins.
bool ResolveMarkerSpan(const tovanek::recording::RecordingInfo &info, ConvertOptions &options, std::string &error);
