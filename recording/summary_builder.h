// Min/max summaries of one group, built as samples arrive, at every level of kSummaryLevels.
//
// Level 0 folds samples into buckets of kSummaryLevels[0]; each higher level folds whole buckets of the
// level below. Only completed buckets are handed out, so a stored summary never changes afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovanek::recording::binary {

class SummaryBuilder {
public:
    explicit SummaryBuilder(uint32_t channels);

    void AddScan(const double *values);
    // Appends a summary block for every level with completed buckets, and forgets them.
    void TakeBlocks(std::string &out, uint32_t group);

private:
    struct Level {
        uint32_t perBucket;            // buckets (or samples, at level 0) of the level below per bucket
        uint32_t filled = 0;           // of the current bucket
        std::vector<double> current;   // (min, max) per channel
        std::vector<double> completed; // (min, max) per channel, bucket by bucket
        uint64_t firstCompleted = 0;   // bucket index of completed's first
    };

    void Fold(size_t level, const double *minMax);
    void Complete(size_t level);

    uint32_t channels_;
    std::vector<Level> levels_;
};

}  // namespace tovanek::recording::binary
