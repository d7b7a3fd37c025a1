// The recorder's command line.
#pragma once

#include <string>

#include "recording_setup.h"

struct RecorderOptions {
    std::string channels;
    double minimum = -10.0;
    double maximum = 10.0;
    double intervalMs = 100.0;
    double rateHz = 0.0;           // above 0: on the device's clock at this many samples per second per channel
    double durationSeconds = 0.0;  // 0: until Ctrl+C or SIGTERM
    std::string output;            // empty: a new file in the default folder; "-": standard output
    tovanek::recording::RecordingFormat format = tovanek::recording::RecordingFormat::Binary;
    bool help = false;
    bool version = false;
};

// False with `error` set when the command line is not usable.
bool ParseRecorderOptions(int argc, char **argv, RecorderOptions &options, std::string &error);
const char *RecorderUsage();
