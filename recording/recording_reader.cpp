// Summaries for a span, from the coarsest stored level that fits, with the ends from finer levels or samples.
#include "recording_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <fstream>
#include <limits>

#include "binary_layout.h"
#include "binary_reader.h"
#include "csv_reader.h"

namespace tovanek::recording {

namespace {

// Opens recordings in either format and reduces spans of samples to a minimum and maximum per
// channel. ReadSummary cuts the span into points and picks a summary level; FoldSpan then covers
// each point with whole stored buckets and passes the ends to finer levels, down to FoldSamples.
// All of them fold into the same `range`, one entry per channel, where NaN means no value yet.
// Samples are read at most 65536 at a time, which bounds the memory.
constexpr uint64_t kSampleChunk = 65536;

}  // namespace

// A NaN value is skipped, and a NaN bound is replaced by the first real value. A channel with no
// real value therefore stays NaN.
void FoldValue(MinMax &range, double value) {
    if (std::isnan(value)) return;
    if (std::isnan(range.minimum) || value < range.minimum) range.minimum = value;
    if (std::isnan(range.maximum) || value > range.maximum) range.maximum = value;
}

// `out` gets one entry per channel for each point, point after point. It holds fewer points than
// asked for when the recording ends first, and none when `first` equals the sample count.
bool RecordingReader::ReadSummary(size_t group, uint64_t first, uint64_t samplesPerPoint, uint64_t points,
                                  std::vector<MinMax> &out, std::string &error) {
    out.clear();
    if (group >= Info().groups.size()) {
        error = "there is no group " + std::to_string(group) + " in the recording";
        return false;
    }
    const uint64_t total = SampleCount(group);
    if (samplesPerPoint == 0 || first > total) {
        error = "the span asked for is outside the recording";
        return false;
    }
    const size_t channels = Info().groups[group].channels.size();
    const std::vector<uint64_t> levels = SummaryLevels();
    // -1 stands for the samples themselves. The loop relies on sizes in ascending order: with
    // levels of, say, 100 and 1000 samples, 500 samples per point select index 0.
    int level = -1;
    while (level + 1 < static_cast<int>(levels.size()) && levels[level + 1] <= samplesPerPoint) ++level;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (uint64_t point = 0; point < points && first < total; ++point) {
        // Limiting the step to what remains keeps a huge `samplesPerPoint` from overflowing the
        // sum. With 1000 samples, `first` at 900 and 300 per point, the last point ends at 1000.
        const uint64_t end = std::min(total, first + std::min(samplesPerPoint, total - first));
        std::vector<MinMax> range(channels, MinMax{kNaN, kNaN});
        if (!FoldSpan(group, level, first, end, range, error)) return false;
        out.insert(out.end(), range.begin(), range.end());
        first = end;
    }
    return true;
}

// Whole buckets of `level` inside [first, end) come from the file; the pieces before and after, from
// the level below, down to the samples themselves.
bool RecordingReader::FoldSpan(size_t group, int level, uint64_t first, uint64_t end, std::vector<MinMax> &range,
                               std::string &error) {
    if (first >= end) return true;
    if (level < 0) return FoldSamples(group, first, end, range, error);
    const uint64_t size = SummaryLevels()[level];
    // The start rounds up and the end rounds down. For samples 250 to 729 and buckets of 100,
    // buckets 3 to 6 cover 300 to 699, leaving 250 to 299 and 700 to 729 to the level below. The
    // end is also limited to the buckets that exist.
    const uint64_t firstBucket = (first + size - 1) / size;
    const uint64_t endBucket = std::min(end / size, SummaryBuckets(group, level));
    if (firstBucket >= endBucket) return FoldSpan(group, level - 1, first, end, range, error);
    return FoldSpan(group, level - 1, first, firstBucket * size, range, error) &&
           FoldBuckets(group, level, firstBucket, endBucket - firstBucket, range, error) &&
           FoldSpan(group, level - 1, endBucket * size, end, range, error);
}

bool RecordingReader::FoldSamples(size_t group, uint64_t first, uint64_t end, std::vector<MinMax> &range,
                                  std::string &error) {
    std::vector<double> seconds, values;
    const size_t channels = range.size();
    for (uint64_t at = first; at < end; at += kSampleChunk) {
        if (!ReadSamples(group, at, std::min(kSampleChunk, end - at), seconds, values, error)) return false;
        // Values lie scan after scan, so with 3 channels, value 4 belongs to channel 1 of the
        // second scan.
        for (size_t i = 0; i < values.size(); ++i) FoldValue(range[i % channels], values[i]);
    }
    return true;
}

// A .tvk name or the binary magic makes a file binary; anything else is read as CSV.
std::unique_ptr<RecordingReader> OpenRecording(const std::string &path, std::string &error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    char start[binary::kMagicSize] = {};
    file.read(start, sizeof start);
    // The length is tested first, as a shorter path would make the start position wrap around.
    const bool binaryName = path.size() >= binary::kExtension.size() &&
                            path.compare(path.size() - binary::kExtension.size(), std::string::npos, binary::kExtension) == 0;
    if (binaryName || std::string_view(start, 6) == binary::kMagic.substr(0, 6)) return OpenBinaryRecording(path, error);
    return OpenCsvRecording(path, error);
}

}  // namespace tovanek::recording
