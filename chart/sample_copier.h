// Copies spans of a chart's traces in slices, one slice per turn of the event loop, so that copying a
// million points for an analysis never holds up a tick for more than a slice's time.
#ifndef TOVANEK_CHART_SAMPLE_COPIER_H
#define TOVANEK_CHART_SAMPLE_COPIER_H

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/data/trace_history.h"
#include "chart/recorded_traces.h"

namespace tovanek::chart {

struct CopyJob {
    int trace = 0;
    // Absolute point index of the first point; points the trace no longer holds copy as NaN.
    int64_t first = 0;
    size_t count = 0;
    // Appended to: a buffer kept from an earlier copy keeps its memory, and a new one grows a slice at
    // a time.
    std::vector<double> *into = nullptr;
};

class SampleCopier : public QObject {
    Q_OBJECT

public:
    static constexpr size_t kSlicePoints = 32768;

    // `traces` and `recorded` are asked for anew at every slice: the chart may have replaced its
    // histories in between. Points come from the recorded traces while there are some, else from `traces`.
    using Traces = std::function<const std::vector<TraceHistory> &()>;
    using Recorded = std::function<RecordedTraces *()>;
    SampleCopier(Traces traces, QObject *parent, Recorded recorded = {});

    // Copies every job, then calls `done` from the event loop; a copy in progress is abandoned.
    void Start(std::vector<CopyJob> jobs, std::function<void()> done);
    bool Busy() const { return !jobs_.empty(); }
    // Why points of the last copy could not be read (they copied as NaN); "" when all were.
    const std::string &Error() const { return error_; }

private:
    void CopySlice();
    // Where the group of jobs that copy the same span as the current one ends.
    size_t SameSpanEnd() const;
    void CopyHeld(const CopyJob &job, size_t count);
    void CopyRecorded(RecordedTraces &recorded, size_t count);

    Traces traces_;
    Recorded recorded_;
    std::string error_;
    std::vector<CopyJob> jobs_;
    // Jobs [job_, groupEnd_) are copied together, each up to `copied_` points so far.
    size_t job_ = 0;
    size_t groupEnd_ = 0;
    size_t copied_ = 0;
    // Every trace's values of one slice of a recording.
    std::vector<double> points_;
    std::function<void()> done_;
    uint64_t run_ = 0;
};

}  // namespace tovanek::chart

#endif
