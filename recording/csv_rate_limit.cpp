// Turning digits into text costs far more than copying samples, so CSV has a ceiling binary does not.
#include "csv_rate_limit.h"

#include <cmath>

namespace tovanek::recording {

namespace {

double GroupSampleRate(const RecordingGroup &group) {
    return group.intervalMs > 0 ? static_cast<double>(group.channels.size()) * 1000.0 / group.intervalMs : 0.0;
}

std::string Whole(double value) { return std::to_string(std::llround(value)); }

}  // namespace

double AggregateSampleRate(const RecordingSetup &setup) { return GroupSampleRate(setup.a) + GroupSampleRate(setup.b); }

std::string CsvRateRefusal(const RecordingSetup &setup) {
    const double rate = AggregateSampleRate(setup);
    if (setup.format != RecordingFormat::Csv || rate <= kCsvMaxSamplesPerSecond) return {};
    return "Recording not started: the channels give " + Whole(rate) + " samples per second, and a CSV recording keeps up with at most " +
           Whole(kCsvMaxSamplesPerSecond) + ". Record in the binary format (.tvk) instead, which keeps every sample at this rate.";
}

}  // namespace tovanek::recording
