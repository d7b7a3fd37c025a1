// Reads a recording of either format: its metadata, sample counts, spans of samples and min/max summaries.
//
// Every failure is one message naming the file and the place (a byte offset, or a line of a CSV file).
// A file still being written, or cut short by a crash, is read up to its last complete block or row;
// Refresh picks up what was appended since.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recording_setup.h"

namespace tovanek::recording {

struct ChannelInfo {
    std::string name;
    std::string unit = "V";
    double scale = 1.0;   // stored value (in `unit`) = scale * volts + offset
    double offset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct GroupInfo {
    std::string name;            // "A", "B"
    std::vector<ChannelInfo> channels;
    double intervalMs = 0.0;     // the timer's interval of a timer-paced group
    double rateHz = 0.0;         // samples per second of a device-clocked group; 0 when timer-paced
};

struct Marker {
    double seconds = 0.0;
    std::string text;
};

struct RecordingInfo {
    RecordingFormat format = RecordingFormat::Binary;
    std::string version;
    std::string started;         // ISO 8601 UTC, as written
    std::vector<GroupInfo> groups;
    std::vector<Marker> markers;
    std::string ended;           // how the recording ended; empty while written or after a crash
    std::string tail;            // what was left unread at the end (a torn block or row), or empty
};

// The smallest and largest value of one channel over one span; both NaN when the span held no number.
struct MinMax {
    double minimum;
    double maximum;
};

class RecordingReader {
public:
    virtual ~RecordingReader() = default;

    virtual const RecordingInfo &Info() const = 0;
    // Scans of the group read so far.
    virtual uint64_t SampleCount(size_t group) const = 0;
    // Scans [first, first + count) of `group`: `seconds` gets each scan's time since the start and
    // `values` its values, scan by scan. False with `error` set when the span is outside the file or
    // the file cannot be read there.
    virtual bool ReadSamples(size_t group, uint64_t first, uint64_t count, std::vector<double> &seconds,
                             std::vector<double> &values, std::string &error) = 0;
    // Per point, per channel, the min/max of `samplesPerPoint` scans from `first` on (the last point
    // may be shorter), for `points` points at most. Uses the stored summaries where the file has them.
    bool ReadSummary(size_t group, uint64_t first, uint64_t samplesPerPoint, uint64_t points, std::vector<MinMax> &out,
                     std::string &error);
    // Takes in what was appended since the file was opened or last refreshed.
    virtual bool Refresh(std::string &error) = 0;
    // Scans per bucket of each stored summary level, finest first; a span read in whole buckets of one
    // of them costs no samples.
    std::vector<uint64_t> StoredSummaryLevels() const { return SummaryLevels(); }

protected:
    // Stored summary levels, as scans per bucket from the finest; none by default.
    virtual std::vector<uint64_t> SummaryLevels() const { return {}; }
    // Buckets of `level` stored so far for `group`.
    virtual uint64_t SummaryBuckets(size_t, size_t) const { return 0; }
    // Folds buckets [first, first + count) of `level` into `range` (per channel).
    virtual bool FoldBuckets(size_t, size_t, uint64_t, uint64_t, std::vector<MinMax> &, std::string &) { return false; }

private:
    bool FoldSpan(size_t group, int level, uint64_t first, uint64_t end, std::vector<MinMax> &range, std::string &error);
    bool FoldSamples(size_t group, uint64_t first, uint64_t end, std::vector<MinMax> &range, std::string &error);
};

// Opens a binary (by its .tvk name or its magic) or CSV recording. Null with `error` set when it
// cannot be read.
std::unique_ptr<RecordingReader> OpenRecording(const std::string &path, std::string &error);

// Folds `value` into `range`, leaving NaN out.
void FoldValue(MinMax &range, double value);

}  // namespace tovanek::recording
