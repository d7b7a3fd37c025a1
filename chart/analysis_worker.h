// A thread that runs the chart's analyses one at a time. It holds at most one request waiting: a newer
// request replaces the one not yet started, so a slow analysis drops stale work rather than queue it,
// and handing a request over never waits for the analysis in progress.
#ifndef TOVANEK_CHART_ANALYSIS_WORKER_H
#define TOVANEK_CHART_ANALYSIS_WORKER_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "chart/trace_analysis.h"

namespace tovanek::chart {

class AnalysisWorker {
public:
    // May take what it wants of the request, which is dropped afterwards.
    using Analyse = std::function<AnalysisResult(AnalysisRequest &)>;
    // `deliver` runs on the worker thread with each result; the owner hands it to its own thread.
    using Deliver = std::function<void(AnalysisResult)>;

    AnalysisWorker(Analyse analyse, Deliver deliver);
    // Waits for the analysis in progress, drops the waiting one.
    ~AnalysisWorker();
    AnalysisWorker(const AnalysisWorker &) = delete;
    AnalysisWorker &operator=(const AnalysisWorker &) = delete;

    void Submit(AnalysisRequest request);
    // True while a request waits or runs: the owner need not copy samples for another yet.
    bool Busy() const;
    // Requests replaced before they started.
    uint64_t dropped() const;

private:
    void Run();

    Analyse analyse_;
    Deliver deliver_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<AnalysisRequest> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    uint64_t dropped_ = 0;
    std::thread thread_;
};

}  // namespace tovanek::chart

#endif
