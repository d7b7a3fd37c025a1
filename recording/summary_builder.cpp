// Running min/max per channel; NaN samples are left out of a bucket, so one gap never hides the trace.
#include "summary_builder.h"

#include <limits>

#include "binary_blocks.h"
#include "binary_layout.h"

namespace tovanek::recording::binary {

namespace {

// Scans enter at level 0, and a bucket that fills is stored and then folded into the level above,
// so a single scan can complete buckets on several levels at once. Finished buckets wait in their
// level until TakeBlocks writes them out; open buckets stay behind and go on filling.
constexpr double kInf = std::numeric_limits<double>::infinity();

void Reset(std::vector<double> &minMax) {
    for (size_t i = 0; i < minMax.size(); i += 2) {
        minMax[i] = kInf;
        minMax[i + 1] = -kInf;
    }
}

}  // namespace

SummaryBuilder::SummaryBuilder(uint32_t channels) : channels_(channels) {
    uint32_t below = 1;
    for (uint32_t size : kSummaryLevels) {
        Level level;
        // The sizes count samples, so sizes of 10 and 100, say, would give 10 samples and then 10
        // buckets.
        level.perBucket = size / below;
        level.current.resize(2 * static_cast<size_t>(channels));
        Reset(level.current);
        levels_.push_back(std::move(level));
        below = size;
    }
}

void SummaryBuilder::AddScan(const double *values) {
    Level &level = levels_[0];
    double *minMax = level.current.data();
    for (uint32_t i = 0; i < channels_; ++i) {
        const double value = values[i];
        // Both comparisons are false for NaN, so a channel with nothing but NaN keeps (+inf,
        // -inf), which changes nothing when folded upward.
        if (value < minMax[2 * i]) minMax[2 * i] = value;
        if (value > minMax[2 * i + 1]) minMax[2 * i + 1] = value;
    }
    if (++level.filled == level.perBucket) Complete(0);
}

void SummaryBuilder::Fold(size_t index, const double *minMax) {
    Level &level = levels_[index];
    double *current = level.current.data();
    for (size_t i = 0; i < 2 * static_cast<size_t>(channels_); i += 2) {
        if (minMax[i] < current[i]) current[i] = minMax[i];
        if (minMax[i + 1] > current[i + 1]) current[i + 1] = minMax[i + 1];
    }
    if (++level.filled == level.perBucket) Complete(index);
}

void SummaryBuilder::Complete(size_t index) {
    Level &level = levels_[index];
    level.completed.insert(level.completed.end(), level.current.begin(), level.current.end());
    // The fold reads current, so it must run before the reset. The recursion only climbs and ends
    // at the top level.
    if (index + 1 < levels_.size()) Fold(index + 1, level.current.data());
    Reset(level.current);
    level.filled = 0;
}

void SummaryBuilder::TakeBlocks(std::string &out, uint32_t group) {
    for (size_t index = 0; index < levels_.size(); ++index) {
        Level &level = levels_[index];
        if (level.completed.empty() || channels_ == 0) continue;
        AppendSummaryBlock(out, group, static_cast<uint32_t>(index), channels_, level.firstCompleted, level.completed);
        // A bucket takes 2 * channels_ values: with 3 channels, 12 values are 2 buckets, and the
        // next block starts 2 later.
        level.firstCompleted += level.completed.size() / (2 * channels_);
        level.completed.clear();
    }
}

}  // namespace tovanek::recording::binary
