// A chart whose history outlasts its raw points: bounded memory, and the summarised span still drawn and read.
#include <QTest>
#include <cmath>
#include <vector>

#include "chart/analysis_request.h"
#include "chart/chart_cursors.h"
#include "chart_fixture.h"

namespace {

using tovanek::chart::ChartCursors;
using tovanek::chart::ReadingAt;
using tovanek::chart::SummaryRing;

constexpr int64_t kGroupOfPoints = SummaryRing::kGroupPoints;
// Per trace: 8 groups of raw points and 1024 of summaries, against a run of 1500 groups.
constexpr size_t kRawPerTrace = 8 * kGroupOfPoints;
constexpr size_t kSummariesPerTrace = 1024;
constexpr int64_t kScansRun = 1500 * kGroupOfPoints;

double Waveform(int64_t scan, int trace) {
    const double spike = scan % 50'000 == 123 ? 3.0 : 0.0;
    return std::sin(scan * (trace ? 0.0007 : 0.00013)) + 0.3 * std::sin(scan * 0.9) + spike;
}

class SummarisedChart : public tovanek::test::ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        reference = std::make_unique<tovanek::test::CountingChart>();
        reference->resize(chart->size());
        chart->setHistoryBudget(2 * kRawPerTrace, 2 * kSummariesPerTrace);
        reference->setHistoryBudget(2 * kScansRun, 0);
        for (auto *each : {chart.get(), reference.get()}) {
            each->setTraceCount(2);
            each->setYRange(-2, 4);
        }
    }

    // Blocks of many scans, as a clocked group's tick delivers them, to both charts.
    void RunAll() {
        std::vector<double> block;
        for (int64_t scan = 0; scan < kScansRun; ++scan) {
            block.push_back(Waveform(scan, 0));
            block.push_back(Waveform(scan, 1));
            if (block.size() == 2 * 64 * kGroupOfPoints || scan + 1 == kScansRun) {
                for (auto *each : {chart.get(), reference.get()}) each->Append(block.data(), static_cast<int>(block.size()), 0, 0);
                block.clear();
            }
        }
    }

    std::unique_ptr<tovanek::test::CountingChart> reference;
};

TEST_F(SummarisedChart, LongRunKeepsItsCapAndReachesBackThroughSummaries) {
    RunAll();
    const uint64_t oldestSummarised = (1500 - kSummariesPerTrace) * kGroupOfPoints;
    for (int trace = 0; trace < 2; ++trace) {
        const auto &history = chart->Trace(trace);
        EXPECT_EQ(history.totalAppended(), static_cast<uint64_t>(kScansRun));
        EXPECT_EQ(history.size(), kRawPerTrace);
        EXPECT_EQ(history.summaries().groupCapacity(), kSummariesPerTrace);
        EXPECT_EQ(history.OldestSummarisedIndex(), oldestSummarised);
    }
    EXPECT_EQ(viewport().Live().oldestIndex, static_cast<int64_t>(oldestSummarised)) << "scrolling reaches the summaries";
    EXPECT_EQ(viewport().Live().newestIndex, kScansRun - 1);
}

// Columns of whole groups from the oldest summary to the newest raw point: the summaries must draw what
// the raw points draw, spikes and joins included, both paused and in a drawing.
TEST_F(SummarisedChart, SummarisedSpanDrawsAsTheRawPointsDo) {
    RunAll();
    Show();
    reference->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reference.get()));
    const int width = viewport().Axes().plot.width();
    ASSERT_LT(width, static_cast<int>(kSummariesPerTrace));
    const double last = static_cast<double>(kScansRun - 1);
    const double first = last - static_cast<double>(width) * kGroupOfPoints;
    for (auto *each : {chart.get(), reference.get()}) each->Viewport().View().ZoomTo(each->Viewport().Live(), first, last, -2, 4);
    ASSERT_EQ(viewport().Visible().points, width * kGroupOfPoints);
    const QImage expected = PlotPixels(*reference);
    const QImage summarised = PlotPixels(*chart);
    EXPECT_TRUE(summarised == expected);
    // Its left edge lies far back in the summaries, and is inked there.
    const QRgb background = summarised.pixel(2, 0);
    int inked = 0;
    for (int row = 0; row < summarised.height(); ++row) inked += summarised.pixel(2, row) != background;
    EXPECT_GT(inked, 0);

    // Analyses of that view take only the raw points, not the summarised span as gaps.
    tovanek::chart::AnalysisRequest request;
    request.wantMeasurements = true;
    std::vector<tovanek::chart::TraceSamples> spare;
    int measuredJobs = 0;
    for (const auto &job : tovanek::chart::PlanRequest(viewport(), request, spare)) {
        if (job.count == 0) continue;  // no spectrum was asked for
        EXPECT_EQ(job.first, static_cast<int64_t>(chart->Trace(0).OldestIndex()));
        EXPECT_EQ(job.count, kRawPerTrace);
        ++measuredJobs;
    }
    EXPECT_EQ(measuredJobs, 2);
}

// Over the summarised span a reading is the mean of the group around the index, never a stale value.
TEST_F(SummarisedChart, ReadingsOverTheSummarisedSpanAreTheirGroupsMeans) {
    RunAll();
    const int64_t groupStart = (1500 - kSummariesPerTrace + 5) * kGroupOfPoints;
    double sum = 0;
    for (int64_t scan = groupStart; scan < groupStart + kGroupOfPoints; ++scan) sum += static_cast<float>(Waveform(scan, 1));
    const double mean = sum / kGroupOfPoints;
    EXPECT_NEAR(ReadingAt(chart->Trace(1), groupStart + 700), mean, 1e-9);
    EXPECT_TRUE(std::isnan(ReadingAt(chart->Trace(1), groupStart - 6 * kGroupOfPoints))) << "older than the summaries";
    EXPECT_EQ(ReadingAt(chart->Trace(1), kScansRun - 1), static_cast<float>(Waveform(kScansRun - 1, 1))) << "raw while held";
    const QStringList hover = ChartCursors::HoverLines(viewport().Contents(), groupStart + 700);
    ASSERT_EQ(hover.size(), 3);
    EXPECT_TRUE(hover[2].startsWith("Trace 2: " + QString::number(mean, 'f', 2))) << hover[2].toStdString();
}

}  // namespace
