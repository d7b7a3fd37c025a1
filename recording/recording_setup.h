// What a recording is about: its file, both groups and the program that writes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovanek::recording {

// A channel's value from its volts: scale × volts + offset, so volts = (value - offset) / scale.
struct ChannelScaling {
    double scale = 1.0;
    double offset = 0.0;
};

struct RecordingGroup {
    std::vector<std::string> channels;  // one name per channel, in the order of a scan
    double minimum = 0.0;               // the device's range, in volts whatever the unit
    double maximum = 0.0;
    double intervalMs = 0.0;
    // The unit of every value of the group, and one scaling per channel; no scalings keep volts as read.
    std::string unit = "V";
    std::vector<ChannelScaling> scalings;
};

struct RecordingSetup {
    // Either an explicit file ("-" is standard output) or a folder to name a new file in; with both
    // empty the file goes to the default folder.
    std::string file;
    std::string folder;
    RecordingGroup a;
    RecordingGroup b;
    std::string version;
    // The clock time of row time 0, which the "started" line gives so that it plus a row's time is when
    // that row was read; without it, the moment the file begins.
    std::optional<std::chrono::system_clock::time_point> timeOrigin;
    // Scans the writer may fall behind by before the recording stops; 0 chooses about two seconds.
    uint32_t queueScans = 0;
};

}  // namespace tovanek::recording
