// One group of a recording as a chart's traces: columns from the stored summaries where a column spans
// many samples, from the samples themselves only where the span is narrow.
#ifndef TOVANEK_UI_REVIEW_RECORDING_TRACES_H
#define TOVANEK_UI_REVIEW_RECORDING_TRACES_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/recorded_traces.h"
#include "recording_reader.h"

namespace tovanek::ui {

class RecordingTraces : public chart::RecordedTraces {
public:
    // A failure to read is handed to `report` (its text names the file and the place) and draws nothing.
    RecordingTraces(std::shared_ptr<recording::RecordingReader> reader, size_t group,
                    std::function<void(const std::string &)> report);

    int64_t PointCount() const override;
    void Columns(const chart::ScaleMap &map, std::vector<std::vector<chart::ColumnInk>> &columns) override;
    double ReadingAt(int trace, int64_t index) override;
    std::vector<chart::TraceSummary> SpanSummary(int64_t first, int64_t last) override;
    bool ReadPoints(int64_t first, size_t count, std::vector<double> &values, std::string &error) override;
    std::optional<std::chrono::system_clock::time_point> FirstPointTime() const override;

    // The time of the group's last scan since the recording began; 0 while it has none.
    double LastSeconds();

private:
    size_t Channels() const;
    // The coarsest stored bucket no wider than a column, or 0 when the samples must be read.
    uint64_t BucketFor(const chart::ScaleMap &map) const;
    // Fills summary_ with buckets of `bucket` scans from `firstBucket` on that cover [first, end); a bucket
    // as coarse as the cache's comes from it, and `bucket` and `firstBucket` then say the cache's.
    bool ReadBuckets(uint64_t &bucket, uint64_t &firstBucket, int64_t first, int64_t end, std::string &error);
    // Brings the cache up to the file's complete buckets; false when it has no level to cache.
    bool FillCache(std::string &error);
    void SummaryColumns(const chart::ScaleMap &map, uint64_t bucket, int64_t first, int64_t end,
                        std::vector<std::vector<chart::ColumnInk>> &columns);
    void SampleColumns(const chart::ScaleMap &map, int64_t first, int64_t end,
                       std::vector<std::vector<chart::ColumnInk>> &columns);
    bool ReadScan(int64_t index);

    std::shared_ptr<recording::RecordingReader> reader_;
    const size_t group_;
    std::function<void(const std::string &)> report_;
    // The scan a readout read last: the hover line asks for every trace of the same scan in turn.
    int64_t scanIndex_ = -1;
    double scanSeconds_ = 0;
    std::vector<double> scan_;
    std::vector<double> seconds_;
    std::vector<double> values_;
    std::vector<recording::MinMax> summary_;
    // The whole group at one stored level, read once and extended as the file grows: a wide view then
    // reads memory rather than thousands of small blocks on every frame.
    uint64_t cacheBucket_ = 0;
    std::vector<recording::MinMax> cache_;
};

}  // namespace tovanek::ui

#endif
