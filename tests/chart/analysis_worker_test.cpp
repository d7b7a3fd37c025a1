// The analysis worker and the sample copier never make the chart's thread wait: a request is handed
// over while an analysis runs, a newer one replaces the one waiting, and copying goes in slices.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <future>
#include <mutex>
#include <vector>

#include "chart/analysis_worker.h"
#include "chart/sample_copier.h"

using tovanek::chart::AnalysisRequest;
using tovanek::chart::AnalysisResult;
using tovanek::chart::AnalysisWorker;

namespace {

// An analysis that holds the worker until the test lets it go, and notes which requests it ran.
struct HeldAnalysis {
    std::promise<void> release;
    std::shared_future<void> released{release.get_future().share()};
    std::promise<void> started;
    std::mutex mutex;
    std::vector<uint64_t> ran;
    std::vector<uint64_t> delivered;
};

AnalysisRequest Numbered(uint64_t number) {
    AnalysisRequest request;
    request.settingsGeneration = number;
    return request;
}

TEST(AnalysisWorker, HandsOverWhileBusyAndDropsTheStaleRequest) {
    HeldAnalysis held;
    bool first = true;
    {
        AnalysisWorker worker(
            [&](AnalysisRequest &request) {
                if (std::exchange(first, false)) held.started.set_value();
                held.released.wait();
                std::lock_guard lock(held.mutex);
                held.ran.push_back(request.settingsGeneration);
                AnalysisResult result;
                result.settingsGeneration = request.settingsGeneration;
                return result;
            },
            [&](AnalysisResult result) {
                std::lock_guard lock(held.mutex);
                held.delivered.push_back(result.settingsGeneration);
            });
        worker.Submit(Numbered(1));
        held.started.get_future().wait();
        // The worker is held inside request 1: these return at once, the third replacing the second.
        worker.Submit(Numbered(2));
        worker.Submit(Numbered(3));
        EXPECT_TRUE(worker.Busy());
        EXPECT_EQ(worker.dropped(), 1u);
        held.release.set_value();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Busy(); }, 5000));
    }
    EXPECT_EQ(held.ran, (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(held.delivered, (std::vector<uint64_t>{1, 3}));
}

// Points appended between slices are taken in by the chart as usual; the copy finishes from the event loop.
TEST(SampleCopier, CopiesInSlicesBetweenTurnsOfTheEventLoop) {
    std::vector<tovanek::chart::TraceHistory> traces;
    traces.emplace_back(4 * tovanek::chart::SampleCopier::kSlicePoints);
    for (size_t n = 0; n < 3 * tovanek::chart::SampleCopier::kSlicePoints; ++n) traces[0].Append(static_cast<double>(n % 1000));
    tovanek::chart::SampleCopier copier([&]() -> const auto & { return traces; }, nullptr);
    std::vector<double> into;
    bool done = false;
    copier.Start({{0, 0, 3 * tovanek::chart::SampleCopier::kSlicePoints, &into}}, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(copier.Busy());
    traces[0].Append(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(copier.Busy());
    ASSERT_EQ(into.size(), 3 * tovanek::chart::SampleCopier::kSlicePoints);
    for (size_t n = 0; n < into.size(); n += 997) ASSERT_EQ(into[n], static_cast<double>(n % 1000)) << n;
}

}  // namespace
