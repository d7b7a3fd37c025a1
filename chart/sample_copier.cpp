// Each slice is scheduled as a zero-time timer, so the tick timer's events get their turn between slices.
#include "chart/sample_copier.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "chart/chart_view.h"

namespace tovanek::chart {

SampleCopier::SampleCopier(Traces traces, QObject *parent, Recorded recorded)
    : QObject(parent), traces_(std::move(traces)), recorded_(std::move(recorded)) {}

void SampleCopier::Start(std::vector<CopyJob> jobs, std::function<void()> done) {
    jobs_ = std::move(jobs);
    job_ = 0;
    copied_ = 0;
    error_.clear();
    done_ = std::move(done);
    ++run_;
    CopySlice();
}

// A recording is read on this thread too, a slice at a time: its reader never meets the worker.
void SampleCopier::CopySlice() {
    RecordedTraces *recorded = recorded_ ? recorded_() : nullptr;
    size_t budget = kSlicePoints;
    while (job_ < jobs_.size() && budget > 0) {
        CopyJob &job = jobs_[job_];
        const size_t count = std::min(budget, job.count - copied_);
        std::string error;
        if (!recorded) CopyHeld(job, count);
        else if (!recorded->ReadValues(job.trace, job.first + static_cast<int64_t>(copied_), count, *job.into, error) && error_.empty())
            error_ = error;
        copied_ += count;
        budget -= count;
        if (copied_ == job.count) ++job_, copied_ = 0;
    }
    if (job_ < jobs_.size()) {
        QTimer::singleShot(0, this, [this, run = run_] { if (run == run_) CopySlice(); });
        return;
    }
    jobs_.clear();
    if (auto done = std::exchange(done_, nullptr)) done();
}

void SampleCopier::CopyHeld(const CopyJob &job, size_t count) {
    const std::vector<TraceHistory> &traces = traces_();
    const bool held = static_cast<size_t>(job.trace) < traces.size();
    for (size_t point = copied_; point < copied_ + count; ++point)
        job.into->push_back(held ? PointAt(traces[static_cast<size_t>(job.trace)], job.first + static_cast<int64_t>(point))
                                 : std::numeric_limits<double>::quiet_NaN());
}

}  // namespace tovanek::chart
