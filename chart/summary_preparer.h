// Takes the memory of a chart's summaries for the reach it keeps, a few blocks per turn of the event
// loop, so that a fast run's memory is flat from its first second without holding up the Start.
#ifndef TOVANEK_CHART_SUMMARY_PREPARER_H
#define TOVANEK_CHART_SUMMARY_PREPARER_H

#include <QTimer>
#include <cstddef>
#include <vector>

#include "chart/data/trace_history.h"

namespace tovanek::chart {

class SummaryPreparer {
public:
    explicit SummaryPreparer(std::vector<TraceHistory> &traces);

    // Makes the first `slotsPerTrace` summaries of every trace from the next turn on, instead of
    // whatever was being made for the traces before.
    void Start(size_t slotsPerTrace);
    bool Done() const { return !timer_.isActive(); }

private:
    // About 2.5 MB a turn: a few milliseconds, even where each page's first touch is slow.
    static constexpr int kBlocksPerTurn = 16;

    void MakeSome();

    std::vector<TraceHistory> &traces_;
    size_t slots_ = 0;
    size_t nextTrace_ = 0;
    QTimer timer_;
};

}  // namespace tovanek::chart

#endif
