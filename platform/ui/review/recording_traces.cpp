// Every picture reads whole stored buckets, so drawing a whole file of any size reads a few thousand
// buckets per group and never a sample; a bucket that straddles two columns widens both, by less than
// a column's worth of points, which no pixel shows.
#include "review/recording_traces.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tovanek::ui {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Below this many points per column the samples themselves are walked, so that the lines between
// points land as they do in a paused live picture.
constexpr double kFewestPointsPerColumn = 2;
// The finest stored level whose buckets for the whole file fit in this is cached; at 2 GB, the level of
// 1024 samples: 2 MB a group.
// A span's readouts fold whole buckets no wider than this share of it, so that its ends cost no samples.
constexpr uint64_t kBucketsPerSpan = 64;
constexpr double kCacheBytes = 4 << 20;

void Widen(recording::MinMax &range, const recording::MinMax &by) {
    recording::FoldValue(range, by.minimum);
    recording::FoldValue(range, by.maximum);
}

}  // namespace

RecordingTraces::RecordingTraces(std::shared_ptr<recording::RecordingReader> reader, size_t group,
                                 std::function<void(const std::string &)> report)
    : reader_(std::move(reader)), group_(group), report_(std::move(report)) {}

size_t RecordingTraces::Channels() const { return reader_->Info().groups[group_].channels.size(); }

int64_t RecordingTraces::PointCount() const { return static_cast<int64_t>(reader_->SampleCount(group_)); }

uint64_t RecordingTraces::BucketFor(const chart::ScaleMap &map) const {
    const double pointsPerColumn = static_cast<double>(map.points) / std::max(1, map.width);
    if (pointsPerColumn < kFewestPointsPerColumn) return 0;
    uint64_t bucket = 0;
    for (uint64_t level : reader_->StoredSummaryLevels())
        if (static_cast<double>(level) <= pointsPerColumn) bucket = level;
    // Without a stored level that fits, a column's samples are folded as they are read, a chunk at a time.
    return bucket ? bucket : static_cast<uint64_t>(pointsPerColumn);
}

void RecordingTraces::Columns(const chart::ScaleMap &map, std::vector<std::vector<chart::ColumnInk>> &columns) {
    columns.assign(Channels(), {});
    // One point off either edge, so that the lines reach the plot's edges.
    const int64_t first = std::max<int64_t>(0, map.FirstIndex(0) - 1);
    const int64_t end = std::min(PointCount(), map.FirstIndex(map.width) + 1);
    if (first >= end) return;
    const uint64_t bucket = BucketFor(map);
    if (bucket) SummaryColumns(map, bucket, first, end, columns);
    else SampleColumns(map, first, end, columns);
}

bool RecordingTraces::FillCache(std::string &error) {
    const size_t channels = Channels();
    const uint64_t scans = static_cast<uint64_t>(PointCount());
    if (!cacheBucket_) {
        for (uint64_t level : reader_->StoredSummaryLevels()) {
            if (static_cast<double>(scans) / static_cast<double>(level) * static_cast<double>(channels) * sizeof(recording::MinMax) > kCacheBytes) continue;
            cacheBucket_ = level;
            break;
        }
    }
    if (!cacheBucket_) return false;
    const uint64_t held = cache_.size() / channels;
    const uint64_t complete = scans / cacheBucket_;
    if (complete <= held) return true;
    if (!reader_->ReadSummary(group_, held * cacheBucket_, cacheBucket_, complete - held, summary_, error)) return false;
    cache_.insert(cache_.end(), summary_.begin(), summary_.end());
    return true;
}

bool RecordingTraces::ReadBuckets(uint64_t &bucket, uint64_t &firstBucket, int64_t first, int64_t end, std::string &error) {
    const size_t channels = Channels();
    if (FillCache(error) && bucket >= cacheBucket_) {
        bucket = cacheBucket_;
        firstBucket = static_cast<uint64_t>(first) / bucket;
        const uint64_t endBucket = (static_cast<uint64_t>(end) + bucket - 1) / bucket;
        const uint64_t cached = std::min(endBucket, cache_.size() / channels);
        std::vector<recording::MinMax> tail;
        if (endBucket > cached && !reader_->ReadSummary(group_, cached * bucket, bucket, endBucket - cached, tail, error)) return false;
        summary_.assign(cache_.begin() + static_cast<std::ptrdiff_t>(std::min(firstBucket, cached) * channels),
                        cache_.begin() + static_cast<std::ptrdiff_t>(cached * channels));
        summary_.insert(summary_.end(), tail.begin(), tail.end());
        return true;
    }
    if (!error.empty()) return false;
    firstBucket = static_cast<uint64_t>(first) / bucket;
    const uint64_t endBucket = (static_cast<uint64_t>(end) + bucket - 1) / bucket;
    return reader_->ReadSummary(group_, firstBucket * bucket, bucket, endBucket - firstBucket, summary_, error);
}

void RecordingTraces::SummaryColumns(const chart::ScaleMap &map, uint64_t bucket, int64_t first, int64_t end,
                                     std::vector<std::vector<chart::ColumnInk>> &columns) {
    const size_t channels = Channels();
    uint64_t firstBucket = 0;
    std::string error;
    if (!ReadBuckets(bucket, firstBucket, first, end, error)) return report_(error);
    // Columns -1 to width: the plot and one column off either edge.
    const size_t columnCount = static_cast<size_t>(map.width) + 2;
    std::vector<recording::MinMax> perColumn(columnCount * channels, recording::MinMax{kNone, kNone});
    for (size_t at = 0; at < summary_.size() / channels; ++at) {
        const uint64_t start = (firstBucket + at) * bucket;
        const int64_t from = map.Column(std::max<int64_t>(first, static_cast<int64_t>(start)));
        const int64_t to = map.Column(std::min<int64_t>(end, static_cast<int64_t>(start + bucket)) - 1);
        for (int64_t column = std::max<int64_t>(from, -1); column <= std::min<int64_t>(to, map.width); ++column)
            for (size_t channel = 0; channel < channels; ++channel)
                Widen(perColumn[static_cast<size_t>(column + 1) * channels + channel], summary_[at * channels + channel]);
    }
    for (size_t channel = 0; channel < channels; ++channel) {
        bool previousInked = false;
        for (size_t slot = 0; slot < columnCount; ++slot) {
            const recording::MinMax &range = perColumn[slot * channels + channel];
            const bool inked = !std::isnan(range.minimum);
            const double middle = (range.minimum + range.maximum) / 2;
            if (inked) columns[channel].push_back({static_cast<int>(slot) - 1, middle, range.minimum, range.maximum, middle, previousInked});
            previousInked = inked;
        }
    }
}

// As a paused picture walks its points: a column starts at its first point and joins the one before when
// neither side of the join is a gap.
void RecordingTraces::SampleColumns(const chart::ScaleMap &map, int64_t first, int64_t end,
                                    std::vector<std::vector<chart::ColumnInk>> &columns) {
    const size_t channels = Channels();
    std::string error;
    if (!reader_->ReadSamples(group_, static_cast<uint64_t>(first), static_cast<uint64_t>(end - first), seconds_, values_, error))
        return report_(error);
    for (size_t channel = 0; channel < channels; ++channel) {
        chart::ColumnInk ink;
        bool open = false;
        double previous = kNone;
        int64_t nextColumnStart = first;
        const auto finish = [&] {
            if (open && !std::isnan(ink.lowest)) columns[channel].push_back(ink);
        };
        for (int64_t index = first; index < end; ++index) {
            const double value = values_[static_cast<size_t>(index - first) * channels + channel];
            if (index >= nextColumnStart) {
                finish();
                const int64_t column = map.Column(index);
                nextColumnStart = map.FirstIndex(column + 1);
                ink = {static_cast<int>(column), value, kNone, kNone, value, !std::isnan(previous) && !std::isnan(value)};
                open = true;
            }
            ink.last = value;
            if (!std::isnan(value) && !(value >= ink.lowest)) ink.lowest = value;
            if (!std::isnan(value) && !(value <= ink.highest)) ink.highest = value;
            previous = value;
        }
        finish();
    }
}

bool RecordingTraces::ReadScan(int64_t index) {
    if (index == scanIndex_) return true;
    std::string error;
    if (!reader_->ReadSamples(group_, static_cast<uint64_t>(index), 1, seconds_, scan_, error)) {
        scanIndex_ = -1;
        report_(error);
        return false;
    }
    scanIndex_ = index;
    scanSeconds_ = seconds_.empty() ? 0 : seconds_[0];
    return true;
}

double RecordingTraces::ReadingAt(int trace, int64_t index) {
    if (index < 0 || index >= PointCount() || trace < 0 || static_cast<size_t>(trace) >= Channels()) return kNone;
    if (!ReadScan(index)) return kNone;
    return scan_[static_cast<size_t>(trace)];
}

std::vector<chart::TraceSummary> RecordingTraces::SpanSummary(int64_t first, int64_t last) {
    const size_t channels = Channels();
    std::vector<chart::TraceSummary> summaries(channels, chart::TraceSummary{kNone, kNone, kNone, kNone, 0});
    first = std::max<int64_t>(first, 0);
    last = std::min(last, PointCount() - 1);
    if (first > last) return summaries;
    std::string error;
    const auto span = static_cast<uint64_t>(last - first + 1);
    uint64_t bucket = 0, firstBucket = 0;
    for (uint64_t level : reader_->StoredSummaryLevels())
        if (level * kBucketsPerSpan <= span) bucket = level;
    const bool read = bucket ? ReadBuckets(bucket, firstBucket, first, last + 1, error)
                             : reader_->ReadSummary(group_, static_cast<uint64_t>(first), span, 1, summary_, error);
    if (!read) {
        report_(error);
        return summaries;
    }
    std::vector<recording::MinMax> ranges(channels, recording::MinMax{kNone, kNone});
    for (size_t at = 0; at < summary_.size(); ++at) Widen(ranges[at % channels], summary_[at]);
    for (size_t channel = 0; channel < channels; ++channel) {
        const recording::MinMax &range = ranges[channel];
        // The stored summaries keep no sums: the mean of a span stays unknown rather than guessed.
        summaries[channel] = {ReadingAt(static_cast<int>(channel), last), range.minimum, range.maximum, kNone,
                              std::isnan(range.minimum) ? 0u : 1u};
    }
    return summaries;
}

// Points before the file's start or past its end are not in it: they stay NaN without a read.
bool RecordingTraces::ReadPoints(int64_t first, size_t count, std::vector<double> &values, std::string &error) {
    const size_t channels = Channels();
    values.assign(count * channels, kNone);
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t end = std::min(first + static_cast<int64_t>(count), PointCount());
    if (from >= end) return true;
    if (!reader_->ReadSamples(group_, static_cast<uint64_t>(from), static_cast<uint64_t>(end - from), seconds_, values_, error))
        return false;
    const size_t read = std::min(values_.size(), static_cast<size_t>(end - from) * channels);
    std::copy_n(values_.begin(), read, values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(from - first) * channels));
    return true;
}

std::optional<std::chrono::system_clock::time_point> RecordingTraces::FirstPointTime() const {
    const QDateTime started = QDateTime::fromString(QString::fromStdString(reader_->Info().started), Qt::ISODateWithMs);
    if (!started.isValid()) return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(started.toMSecsSinceEpoch()));
}

double RecordingTraces::LastSeconds() {
    const int64_t count = PointCount();
    if (count == 0 || !ReadScan(count - 1)) return 0;
    return scanSeconds_;
}

}  // namespace tovanek::ui
