// What a recording is about: its file, both groups and the program that writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovanek::recording {

struct RecordingGroup {
    std::vector<std::string> channels;  // one name per channel, in the order of a scan
    double minimum = 0.0;
    double maximum = 0.0;
    double intervalMs = 0.0;
};

struct RecordingSetup {
    // Either an explicit file ("-" is standard output) or a folder to name a new file in; with both
    // empty the file goes to the default folder.
    std::string file;
    std::string folder;
    RecordingGroup a;
    RecordingGroup b;
    std::string version;
    // Scans the writer may fall behind by before the recording stops; 0 chooses about two seconds.
    uint32_t queueScans = 0;
};

}  // namespace tovanek::recording
