// Each slice is scheduled as a zero-time timer, so the tick timer's events get their turn between slices.
//
// Jobs are copied in groups, all of a group's jobs up to the same point: a group is one job, except where
// a recording is shown, where it is every following job of the same span, so that one read of the file
// serves every trace.
#include "chart/sample_copier.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "chart/chart_view.h"

namespace tovanek::chart {

SampleCopier::SampleCopier(Traces traces, QObject *parent, Recorded recorded)
    : QObject(parent), traces_(std::move(traces)), recorded_(std::move(recorded)) {}

// A recording's jobs of one span are put together; the order of the copies changes nothing in the result.
void SampleCopier::Start(std::vector<CopyJob> jobs, std::function<void()> done) {
    jobs_ = std::move(jobs);
    if (recorded_ && recorded_())
        std::stable_sort(jobs_.begin(), jobs_.end(),
                         [](const CopyJob &a, const CopyJob &b) { return std::tie(a.first, a.count) < std::tie(b.first, b.count); });
    job_ = 0;
    groupEnd_ = 0;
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
        if (copied_ == 0) groupEnd_ = recorded ? SameSpanEnd() : job_ + 1;
        const size_t sharing = groupEnd_ - job_;
        const size_t count = std::min(jobs_[job_].count - copied_, std::max<size_t>(1, budget / sharing));
        if (recorded) CopyRecorded(*recorded, count);
        else for (size_t job = job_; job < groupEnd_; ++job) CopyHeld(jobs_[job], count);
        copied_ += count;
        budget -= std::min(budget, count * sharing);
        if (copied_ == jobs_[job_].count) job_ = groupEnd_, copied_ = 0;
    }
    if (job_ < jobs_.size()) {
        QTimer::singleShot(0, this, [this, run = run_] { if (run == run_) CopySlice(); });
        return;
    }
    jobs_.clear();
    if (auto done = std::exchange(done_, nullptr)) done();
}

size_t SampleCopier::SameSpanEnd() const {
    size_t end = job_ + 1;
    while (end < jobs_.size() && jobs_[end].first == jobs_[job_].first && jobs_[end].count == jobs_[job_].count) ++end;
    return end;
}

void SampleCopier::CopyHeld(const CopyJob &job, size_t count) {
    const std::vector<TraceHistory> &traces = traces_();
    const bool held = static_cast<size_t>(job.trace) < traces.size();
    for (size_t point = copied_; point < copied_ + count; ++point)
        job.into->push_back(held ? PointAt(traces[static_cast<size_t>(job.trace)], job.first + static_cast<int64_t>(point))
                                 : std::numeric_limits<double>::quiet_NaN());
}

void SampleCopier::CopyRecorded(RecordedTraces &recorded, size_t count) {
    if (count == 0) return;
    std::string error;
    if (!recorded.ReadPoints(jobs_[job_].first + static_cast<int64_t>(copied_), count, points_, error) && error_.empty())
        error_ = error;
    const size_t traces = points_.size() / count;
    for (size_t job = job_; job < groupEnd_; ++job) {
        const auto trace = static_cast<size_t>(jobs_[job].trace);
        for (size_t point = 0; point < count; ++point)
            jobs_[job].into->push_back(trace < traces ? points_[point * traces + trace] : std::numeric_limits<double>::quiet_NaN());
    }
}

}  // namespace tovanek::chart
