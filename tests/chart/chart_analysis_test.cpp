// The spectrum view and measurement table through the chart widget, on the real analysis: toggles by
// key, mouse and accessibility, tone readouts and table figures for signals of known content, the span
// they are taken over, and the table in saved data and in the description.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <numbers>

#include "chart/analysis_text.h"
#include "chart/chart_analysis.h"
#include "chart/chart_export.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::analysis::SpectrumScale;
using tovanek::analysis::WindowKind;
using tovanek::chart::ChartAnalysis;
using tovanek::chart::SpectrumSettings;

namespace {

constexpr double kAnalysisRate = 1000.0;
constexpr size_t kAnalysisBlock = 4096;

// A trace's value at sample n: the tests build each trace from tones and offsets.
using TraceSignal = std::function<double(size_t n)>;

double Tone(size_t n, double hertz, double amplitude) {
    return amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(n) / kAnalysisRate + 0.3);
}

class ChartAnalysisTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart->setXGain(1.0 / kAnalysisRate);
        chart->setPointsPerScreen(static_cast<int>(kAnalysisBlock));
    }
    ChartAnalysis &analysis() { return chart->Analysis(); }
    // `count` samples of every trace, dealt in turn as the program deals a scan.
    void Feed(const std::vector<TraceSignal> &traces, size_t count, size_t from = 0) {
        chart->setTraceCount(static_cast<int>(traces.size()));
        std::vector<double> scans;
        for (size_t n = from; n < from + count; ++n)
            for (const TraceSignal &trace : traces) scans.push_back(trace(n));
        Append(scans);
    }
    void UseSettings(const std::function<void(SpectrumSettings &)> &change) {
        SpectrumSettings settings = analysis().settings();
        change(settings);
        analysis().SetSettings(settings);
    }
    // Waits for a spectrum of the current settings that meets `ready`.
    bool WaitForSpectrum(const std::function<bool(const tovanek::chart::AnalysisResult &)> &ready = {}) {
        return QTest::qWaitFor([&] {
            const auto *result = analysis().Spectrum();
            return result && result->settings.window == analysis().settings().window &&
                   result->settings.scale == analysis().settings().scale && (!ready || ready(*result));
        }, 5000);
    }
    bool WaitForTable(int rows) {
        return QTest::qWaitFor([&] { return analysis().Measured() && analysis().Table().rowCount() == rows; }, 5000);
    }
    double TableValue(int row, const QString &heading) {
        auto &table = analysis().Table();
        for (int column = 0; column < table.columnCount(); ++column)
            if (table.horizontalHeaderItem(column)->text().startsWith(heading)) return table.Cell(row, column).toDouble();
        ADD_FAILURE() << "no column " << heading.toStdString();
        return NAN;
    }
};

TEST_F(ChartAnalysisTest, SpectrumToggleWorksByKeyByMouseAndByAccessibleAction) {
    Show();
    QToolButton &button = analysis().Controls().SpectrumButton();
    EXPECT_EQ(button.accessibleName(), "Spectrum view");
    EXPECT_TRUE(button.isCheckable());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);

    const std::pair<const char *, std::function<void()>> ways[] = {
        {"key F", [&] { QTest::keyClick(chart.get(), Qt::Key_F); }},
        {"mouse", [&] { QTest::mouseClick(&button, Qt::LeftButton); }},
        {"accessible action", [&] { accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); }},
    };
    for (const auto &[way, toggle] : ways) {
        SCOPED_TRACE(way);
        toggle();
        EXPECT_TRUE(analysis().SpectrumShown());
        EXPECT_TRUE(button.isChecked());
        toggle();
        EXPECT_FALSE(analysis().SpectrumShown());
        EXPECT_FALSE(button.isChecked());
    }
    // The table toggles the same way, by M.
    QTest::keyClick(chart.get(), Qt::Key_T);
    EXPECT_TRUE(analysis().TableShown());
    EXPECT_TRUE(analysis().Table().isVisible());
    EXPECT_TRUE(analysis().Controls().TableButton().isChecked());
}

// A tone between bins reads at its frequency within a tenth of a bin, and with the flat-top window at
// its level within 0.05 dB, on each scale; every trace has its own peak.
TEST_F(ChartAnalysisTest, PeakReadoutGivesEachTonesFrequencyAndLevel) {
    const double binWidth = kAnalysisRate / kAnalysisBlock;
    Feed({[](size_t n) { return Tone(n, 125.3, 2.0); }, [](size_t n) { return 0.5 + Tone(n, 41.7, 0.25); }}, kAnalysisBlock);
    UseSettings([](SpectrumSettings &s) { s.window = WindowKind::FlatTop, s.blockSize = kAnalysisBlock; });
    analysis().SetSpectrumShown(true);

    const struct {
        SpectrumScale scale;
        double level0, level1;
        double tolerance;
    } cases[] = {
        {SpectrumScale::DecibelRms, 20 * std::log10(2.0 / std::sqrt(2.0)), 20 * std::log10(0.25 / std::sqrt(2.0)), 0.05},
        {SpectrumScale::LinearRms, 2.0 / std::sqrt(2.0), 0.25 / std::sqrt(2.0), 0.006 * 0.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scale));
        UseSettings([&](SpectrumSettings &s) { s.scale = c.scale; });
        ASSERT_TRUE(WaitForSpectrum());
        const auto &spectra = analysis().Spectrum()->spectra;
        ASSERT_EQ(spectra.size(), 2u);
        ASSERT_TRUE(spectra[0].peak && spectra[1].peak);
        EXPECT_NEAR(spectra[0].peak->frequencyHz, 125.3, 0.1 * binWidth);
        EXPECT_NEAR(spectra[1].peak->frequencyHz, 41.7, 0.1 * binWidth);
        EXPECT_NEAR(spectra[0].peakLevel, c.level0, c.tolerance);
        EXPECT_NEAR(spectra[1].peakLevel, c.level1, c.tolerance);
    }
    const QStringList lines = analysis().PeakLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Trace 1: peak 125.")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" V")) << lines[0].toStdString();
    EXPECT_TRUE(chart->accessibleDescription().contains(lines[1])) << chart->accessibleDescription().toStdString();
    EXPECT_TRUE(chart->accessibleDescription().contains("software timing"));
}

// In the spectrum view the cursor keys place frequency cursors; the time view's cursors stay as they were.
TEST_F(ChartAnalysisTest, CursorKeysInTheSpectrumViewPlaceFrequencyCursors) {
    Feed({[](size_t n) { return Tone(n, 125, 1); }}, kAnalysisBlock);
    UseSettings([](SpectrumSettings &s) { s.blockSize = kAnalysisBlock; });
    QTest::keyClick(chart.get(), Qt::Key_F);
    ASSERT_TRUE(WaitForSpectrum());
    QTest::keyClick(chart.get(), Qt::Key_A);
    QTest::keyClick(chart.get(), Qt::Key_B);
    EXPECT_FALSE(viewport().Cursors().Position(tovanek::chart::ChartCursors::Measure::A));
    // Both at the middle of the plot: the same frequency, so B - A is nothing.
    EXPECT_TRUE(chart->accessibleDescription().contains("B − A: 0 Hz")) << chart->accessibleDescription().toStdString();
    QTest::keyClick(chart.get(), Qt::Key_Escape);
    EXPECT_FALSE(chart->accessibleDescription().contains("B − A")) << chart->accessibleDescription().toStdString();
}

// Live, the newest block of the chosen size, or why there is none; held, the largest power of two of
// the span on screen; a hidden trace has no spectrum.
TEST_F(ChartAnalysisTest, SpectrumTakesTheNewestBlockLiveAndTheSpanOnScreenWhenHeld) {
    chart->setPointsPerScreen(3000);
    Feed({[](size_t n) { return Tone(n, 100, 1); }, [](size_t n) { return Tone(n, 200, 1); }}, 3000);
    chart->SetTraceVisible(1, false);
    UseSettings([](SpectrumSettings &s) { s.blockSize = kAnalysisBlock; });
    analysis().SetSpectrumShown(true);
    ASSERT_TRUE(WaitForSpectrum());
    ASSERT_EQ(analysis().Spectrum()->spectra.size(), 1u);
    EXPECT_EQ(analysis().PeakLines()[0], "Trace 1: no spectrum, 4096 samples wanted, 3000 held");

    QTest::keyClick(chart.get(), Qt::Key_Space);
    ASSERT_TRUE(WaitForSpectrum([](const auto &result) { return result.spectra[0].blockSize == 2048; }));
    EXPECT_NEAR(analysis().Spectrum()->spectra[0].peak->frequencyHz, 100, 0.1 * kAnalysisRate / 2048);
}

// Exact figures for an offset sine sampled at its peaks: mean 1, RMS √3, AC RMS √2, -1 to 3; its
// frequency and period from the spectrum, and the THD of a third harmonic at 1 %.
TEST_F(ChartAnalysisTest, TableMeasuresEachShownTraceOverTheSpanOnScreen) {
    Feed({[](size_t n) { return 1 + 2 * std::sin(2 * std::numbers::pi * static_cast<double>(n) / 8); },
          [](size_t n) { return Tone(n, 50.3, 1) + Tone(n, 150.9, 0.01); }},
         kAnalysisBlock);
    QTest::keyClick(chart.get(), Qt::Key_T);
    ASSERT_TRUE(WaitForTable(2));

    EXPECT_NEAR(TableValue(0, "Mean"), 1, 1e-5);
    EXPECT_NEAR(TableValue(0, "RMS"), std::sqrt(3.0), 1e-5);
    EXPECT_NEAR(TableValue(0, "AC RMS"), std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(TableValue(0, "Min"), -1, 1e-6);
    EXPECT_NEAR(TableValue(0, "Max"), 3, 1e-6);
    EXPECT_NEAR(TableValue(0, "Peak-to-peak"), 4, 1e-6);
    EXPECT_NEAR(TableValue(0, "Frequency"), kAnalysisRate / 8, 0.1 * kAnalysisRate / kAnalysisBlock);
    EXPECT_NEAR(TableValue(0, "Period"), 8 / kAnalysisRate, 1e-6);
    EXPECT_NEAR(TableValue(1, "Frequency"), 50.3, 0.1 * kAnalysisRate / kAnalysisBlock);
    EXPECT_NEAR(TableValue(1, "THD"), -40, 0.1);
    // Float samples leave a noise floor far below the tone.
    EXPECT_GT(TableValue(1, "SNR"), 100);
    EXPECT_TRUE(chart->accessibleDescription().contains("Trace 1: Mean (V) 1")) << chart->accessibleDescription().toStdString();
}

TEST_F(ChartAnalysisTest, CursorsAThroughBSetTheMeasuredSpan) {
    Feed({[](size_t n) { return n < 2000 ? 0.0 : 5.0; }}, kAnalysisBlock);
    QTest::keyClick(chart.get(), Qt::Key_T);
    ASSERT_TRUE(WaitForTable(1));
    // The table shows six significant digits.
    EXPECT_NEAR(TableValue(0, "Mean"), 5.0 * 2096 / 4096, 1e-5);

    using Measure = tovanek::chart::ChartCursors::Measure;
    viewport().Cursors().Place(Measure::A, 3000);
    viewport().Cursors().Place(Measure::B, 2500);
    viewport().MeasuresChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis().Measured()->betweenCursors; }, 5000));
    EXPECT_EQ(TableValue(0, "Mean"), 5.0);
    EXPECT_EQ(TableValue(0, "Peak-to-peak"), 0.0);
    EXPECT_NEAR(analysis().Measured()->firstSeconds, 2.5, 1e-9);
    EXPECT_NEAR(analysis().Measured()->lastSeconds, 3.0, 1e-9);
}

TEST_F(ChartAnalysisTest, SavedDataEndsWithTheMeasurementTable) {
    chart->SetTraceNames({"Sim1/ai0"});
    Feed({[](size_t n) { return n % 2 ? 1.0 : -1.0; }}, 64);
    QTest::keyClick(chart.get(), Qt::Key_T);
    ASSERT_TRUE(WaitForTable(1));

    // The chart's own default for what follows the rows, as any row writer inherits it.
    struct BareRows : tovanek::chart::ChartRowWriter {
        QString FileFilter() const override { return "Text (*.txt)"; }
        QString SuggestedName() const override { return "chart.txt"; }
        std::string Head(const tovanek::chart::ChartData &) const override { return "head\n"; }
        void AppendRow(std::string &text, const tovanek::chart::ChartData &, double, const double *, size_t) const override {
            text += "row\n";
        }
    };
    QTemporaryDir folder;
    QString error;
    ASSERT_TRUE(tovanek::chart::WriteChartData(tovanek::chart::TakeChartData(viewport()), BareRows(),
                                               folder.filePath("data.txt"), error)) << error.toStdString();
    QFile file(folder.filePath("data.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 64 + 3);
    EXPECT_EQ(lines[65], "# measurements: Measured from 0 s to 0.063 s on screen");
    EXPECT_TRUE(lines[66].startsWith("# Trace,Mean (V),RMS (V),AC RMS (V)"));
    EXPECT_TRUE(lines[67].startsWith("# Sim1/ai0,0,1,1,")) << lines[67].toStdString();

    // Hidden, the table is not saved.
    QTest::keyClick(chart.get(), Qt::Key_T);
    EXPECT_FALSE(tovanek::chart::TakeChartData(viewport()).measurements);
}

}  // namespace
