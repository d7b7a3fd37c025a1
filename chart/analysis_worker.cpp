// The mailbox holds one request; the lock guards only the mailbox and the flags, never an analysis.
#include "chart/analysis_worker.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tovanek::chart {
namespace {

// Analyses are background work: on a machine with few cores the thread that ticks and paints goes first.
constexpr int kWorkerNiceness = 10;

}  // namespace

AnalysisWorker::AnalysisWorker(Analyse analyse, Deliver deliver)
    : analyse_(std::move(analyse)), deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

AnalysisWorker::~AnalysisWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AnalysisWorker::Submit(AnalysisRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_) ++dropped_;
        waiting_ = std::move(request);
    }
    wake_.notify_one();
}

bool AnalysisWorker::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || waiting_.has_value();
}

uint64_t AnalysisWorker::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void AnalysisWorker::Run() {
    // Linux gives each thread its own niceness; failing to lower it changes nothing but the ordering.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNiceness);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (stopping_) return;
        AnalysisRequest request = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        lock.unlock();
        AnalysisResult result = analyse_(request);
        // Free before the result is handed over, so that its receiver may ask for the next at once.
        lock.lock();
        running_ = false;
        lock.unlock();
        deliver_(std::move(result));
        lock.lock();
    }
}

}  // namespace tovanek::chart
