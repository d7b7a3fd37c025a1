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
    // Samples per second of a device-clocked group, whose sample k was taken at k / rateHz; 0 for a
    // timer-paced group, whose scans each carry their own time.
    double rateHz = 0.0;
};

// Binary is the default: crash-safe, with summaries; CSV for tools that read only text.
enum class RecordingFormat { Binary, Csv };

struct RecordingSetup {
    // Either an explicit file ("-" is standard output) or a folder to name a new file in; with both
    // empty the file goes to the default folder.
    std::string file;
    std::string folder;
    RecordingGroup a;
    RecordingGroup b;
    std::string version;
    RecordingFormat format = RecordingFormat::Binary;
    // The clock time of row time 0, which the "started" line gives so that it plus a row's time is when
    // that row was read; without it, the moment the file begins.
    std::optional<std::chrono::system_clock::time_point> timeOrigin;
    // Scans the writer may fall behind by before the recording stops; 0 chooses about two seconds.
    uint32_t queueScans = 0;
};

}  // namespace tovanek::recording
