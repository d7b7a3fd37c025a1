// Each slice is scheduled as a zero-time timer, so the tick timer's events get their turn between slices.
#include "chart/sample_copier.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "chart/chart_view.h"

namespace tovanek::chart {

SampleCopier::SampleCopier(Traces traces, QObject *parent) : QObject(parent), traces_(std::move(traces)) {}

void SampleCopier::Start(std::vector<CopyJob> jobs, std::function<void()> done) {
    jobs_ = std::move(jobs);
    job_ = 0;
    copied_ = 0;
    done_ = std::move(done);
    ++run_;
    CopySlice();
}

void SampleCopier::CopySlice() {
    const std::vector<TraceHistory> &traces = traces_();
    size_t budget = kSlicePoints;
    while (job_ < jobs_.size() && budget > 0) {
        CopyJob &job = jobs_[job_];
        std::vector<double> &into = *job.into;
        const size_t count = std::min(budget, job.count - copied_);
        const bool held = static_cast<size_t>(job.trace) < traces.size();
        for (size_t point = copied_; point < copied_ + count; ++point)
            into.push_back(held ? PointAt(traces[static_cast<size_t>(job.trace)], job.first + static_cast<int64_t>(point))
                                : std::numeric_limits<double>::quiet_NaN());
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

}  // namespace tovanek::chart
