// What a recording is about: its file, both groups and the program that writes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovanek::recording {

struct RecordingGroup {
    std::vector<std::string> channels;  // one name per channel, in the order of a scan
    double minimum = 0.0;
    double maximum = 0.0;
    double intervalMs = 0.0;
    // Per channel, where known; a missing entry is volts, scale 1, offset 0 (volts = value * scale + offset).
    std::vector<std::string> units;
    std::vector<double> scales;
    std::vector<double> offsets;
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
