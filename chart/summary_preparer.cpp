// Trace by trace: a trace's summaries are written oldest slot first, so those are made first.
#include "chart/summary_preparer.h"

namespace tovanek::chart {

SummaryPreparer::SummaryPreparer(std::vector<TraceHistory> &traces) : traces_(traces) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { MakeSome(); });
}

void SummaryPreparer::Start(size_t slotsPerTrace) {
    slots_ = slotsPerTrace;
    nextTrace_ = 0;
    timer_.start(0);
}

void SummaryPreparer::MakeSome() {
    int made = 0;
    while (made < kBlocksPerTurn && nextTrace_ < traces_.size()) {
        if (traces_[nextTrace_].MakeSummariesAhead(slots_))
            ++made;
        else
            ++nextTrace_;
    }
    if (nextTrace_ == traces_.size()) timer_.stop();
}

}  // namespace tovanek::chart
