// The converter's command line.
#pragma once

#include <string>

#include "recording_convert.h"
#include "recording_setup.h"

struct ConvertOptions {
    std::string input;
    std::string output;
    tovanek::recording::RecordingFormat format = tovanek::recording::RecordingFormat::Binary;
    tovanek::recording::ConvertSpan span;
    bool help = false;
    bool version = false;
};

// False with `error` set when the command line is not usable.
bool ParseConvertOptions(int argc, char **argv, ConvertOptions &options, std::string &error);
const char *ConvertUsage();
