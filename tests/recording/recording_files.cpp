// Recordings built through the encoder itself, so that a test controls every block.
#include "recording_files.h"

#include <cmath>
#include <fstream>

#include "binary_blocks.h"
#include "binary_encoder.h"

using namespace tovanek::recording;

// The channel shifts the sine's phase by one radian and adds 1e-4, so values taken from another
// scan or column do not match the expected one. Scan 0 of channel 0 gives exactly 0.
double SampleValue(uint64_t scan, uint32_t channel) {
    return std::sin(static_cast<double>(scan) * 0.0137 + channel) * 9.87654321987 + channel * 1e-4;
}

RecordingSetup SetupWithChannels(uint32_t aChannels, uint32_t bChannels) {
    RecordingSetup setup;
    for (uint32_t i = 0; i < aChannels; ++i) setup.a.channels.push_back("Sim1/ai" + std::to_string(i));
    for (uint32_t i = 0; i < bChannels; ++i) setup.b.channels.push_back("Sim2/ai" + std::to_string(i));
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = 1;
    setup.b.minimum = -5;
    setup.b.maximum = 5;
    setup.b.intervalMs = 3;
    setup.version = "test";
    return setup;
}

MadeRecording MakeBinaryRecording(uint64_t scans, uint32_t aChannels, uint32_t bChannels, uint64_t scansPerTake,
                                  bool ended) {
    // The clock's epoch serves as a fixed start time, so the arguments given to the encoder do not
    // depend on when the test runs.
    binary::BinaryEncoder encoder(SetupWithChannels(aChannels, bChannels), std::chrono::system_clock::time_point{});
    MadeRecording made{encoder.Opening(), {}};
    std::vector<double> a(aChannels), b(bChannels);
    for (uint64_t scan = 0; scan < scans; ++scan) {
        for (uint32_t i = 0; i < aChannels; ++i) a[i] = SampleValue(scan, i);
        for (uint32_t i = 0; i < bChannels; ++i) b[i] = SampleValue(scan, 100 + i);
        encoder.Add(0, scan * 0.001, a.data());
        // Integer division picks the scan: 5 scans put the marker at scan 2, after A's values and
        // before any of B's. With no scans there is no marker.
        if (scan == scans / 2) encoder.AddMarker(scan * 0.001, "half way, \"quoted\"");
        if (bChannels > 0 && scan % 3 == 0) encoder.Add(1, scan * 0.001, b.data());
        // The second condition takes the remainder: 10 scans with 4 per take are taken after scans
        // 3, 7 and 9. `scansPerTake` must not be 0, since it is a divisor.
        if ((scan + 1) % scansPerTake == 0 || scan + 1 == scans) {
            encoder.TakeBlocks(made.bytes);
            made.blockEnds.push_back(made.bytes.size());
        }
    }
    if (ended) {
        binary::AppendEndBlock(made.bytes, "stopped");
        made.blockEnds.push_back(made.bytes.size());
    }
    return made;
}

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
