// A recording under review analysed and exported: the spectrum, the measurement table and the saved data
// and drawings come from the file's own samples of the span on screen or between cursors A and B.
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "callback_recorder.h"
#include "chart/chart_analysis.h"
#include "chart/chart_export.h"
#include "chart/chart_svg.h"
#include "chart/strip_chart.h"
#include "chart_csv_rows.h"
#include "panel/panel_registry.h"
#include "recording.h"
#include "recording_reader.h"
#include "temp_folder.h"
#include "ui.h"

using namespace tovanek::test;
using namespace tovanek::recording;
using tovanek::chart::ChartCursors;
using tovanek::chart::StripChart;

namespace {

constexpr int kAnalysedChartId = 15;
constexpr int kToneScans = 4096;
constexpr double kToneScanSeconds = 0.001;
constexpr double kToneHz = 50;

// Channel 0 a 50 Hz tone of 2 V around 0.5 V, channel 1 a ramp that tells every scan apart.
double ToneAt(int scan) { return 0.5 + 2 * std::sin(2 * std::numbers::pi * kToneHz * scan * kToneScanSeconds); }
double RampAt(int scan) { return scan * 1e-3 - 1; }

void WriteToneFile(const std::string &path) {
    RecordingSetup setup;
    setup.file = path;
    setup.format = RecordingFormat::Binary;
    setup.a.channels = {"Sim1/ai0", "Sim1/ai1"};
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = kToneScanSeconds * 1000;
    setup.version = "test";
    setup.queueScans = 2 * kToneScans;
    ASSERT_TRUE(RecordingBegin(setup));
    for (int scan = 0; scan < kToneScans; ++scan) {
        const double values[] = {ToneAt(scan), RampAt(scan)};
        RecordingAddScan(scan * kToneScanSeconds, values, 2, nullptr, 0);
    }
    RecordingEnd("stopped");
}

struct SpanFigures {
    double mean = 0, rms = 0, minimum = INFINITY, maximum = -INFINITY;
};

SpanFigures FiguresOf(double (*wave)(int), int first, int last) {
    SpanFigures figures;
    for (int scan = first; scan <= last; ++scan) {
        const double value = wave(scan);
        figures.mean += value;
        figures.rms += value * value;
        figures.minimum = std::min(figures.minimum, value);
        figures.maximum = std::max(figures.maximum, value);
    }
    const int count = last - first + 1;
    figures.mean /= count;
    figures.rms = std::sqrt(figures.rms / count);
    return figures;
}

// Polylines drawn in each stroke colour of a drawing.
int LinesInColour(const QByteArray &drawing, const QColor &colour) {
    QXmlStreamReader reader(drawing);
    QStringList strokes{""};
    int lines = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g")) strokes.removeLast();
        if (!reader.isStartElement()) continue;
        if (reader.name() == QLatin1String("g")) {
            const QString stroke = reader.attributes().value("stroke").toString();
            strokes << (stroke.isEmpty() ? strokes.last() : stroke);
        }
        lines += reader.name() == QLatin1String("polyline") && strokes.last() == colour.name();
    }
    return lines;
}

class ReviewAnalysis : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = Load("review.ui");
        ASSERT_GT(panel, 0);
        UiShowPanel(panel);
        chart = tovanek::ui::FindControlAs<StripChart>(panel, kAnalysedChartId);
        ASSERT_NE(chart, nullptr);
    }
    void OpenToneFile() {
        WriteToneFile(path);
        ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return chart->isVisible(); }));
    }
    void PlaceCursors(int64_t a, int64_t b) {
        chart->Viewport().Cursors().Place(ChartCursors::Measure::A, a);
        chart->Viewport().Cursors().Place(ChartCursors::Measure::B, b);
        chart->Viewport().MeasuresChanged();
    }
    // The table's rows once they describe `count` points.
    const tovanek::chart::MeasuredSpan *MeasuredOver(size_t count) {
        const auto measured = [&] {
            const tovanek::chart::MeasuredSpan *span = chart->Analysis().Measured();
            return span && !span->rows.empty() && span->rows[0].values.count == count ? span : nullptr;
        };
        EXPECT_TRUE(ProcessEventsUntil([&] { return measured() != nullptr; }, 5000));
        return measured();
    }

    TempFolder folder;
    std::string path = folder / "tone.tvk";
    int panel = 0;
    StripChart *chart = nullptr;
};

TEST_F(ReviewAnalysis, TheTableMeasuresTheFilesSamplesBetweenCursorsAAndB) {
    OpenToneFile();
    chart->Analysis().SetTableShown(true);
    // The spectrum's span on screen is copied alongside the table's, each trace from the same reads.
    chart->Analysis().SetSpectrumShown(true);
    PlaceCursors(2999, 1000);

    const tovanek::chart::MeasuredSpan *measured = MeasuredOver(2000);
    ASSERT_NE(measured, nullptr);
    EXPECT_TRUE(measured->betweenCursors);
    EXPECT_DOUBLE_EQ(measured->firstSeconds, 1000 * kToneScanSeconds);
    EXPECT_DOUBLE_EQ(measured->lastSeconds, 2999 * kToneScanSeconds);
    ASSERT_EQ(measured->rows.size(), 2u);
    const struct {
        double (*wave)(int);
        const char *name;
    } channels[] = {{ToneAt, "tone"}, {RampAt, "ramp"}};
    for (size_t row = 0; row < 2; ++row) {
        const SpanFigures expected = FiguresOf(channels[row].wave, 1000, 2999);
        const tovanek::analysis::SampleMeasurements &values = measured->rows[row].values;
        EXPECT_NEAR(values.mean, expected.mean, 1e-9) << channels[row].name;
        EXPECT_NEAR(values.rms, expected.rms, 1e-9) << channels[row].name;
        EXPECT_NEAR(values.minimum, expected.minimum, 1e-9) << channels[row].name;
        EXPECT_NEAR(values.maximum, expected.maximum, 1e-9) << channels[row].name;
    }
    ASSERT_TRUE(measured->rows[0].tone);
    EXPECT_NEAR(measured->rows[0].tone->frequencyHz, kToneHz, 0.5);
}

TEST_F(ReviewAnalysis, TheSpectrumOfTheSpanOnScreenFindsTheRecordedTone) {
    OpenToneFile();
    chart->Analysis().SetSpectrumShown(true);
    const auto spectrum = [&] { return chart->Analysis().Spectrum(); };
    ASSERT_TRUE(ProcessEventsUntil([&] { return spectrum() && !spectrum()->spectra.empty(); }, 5000));
    const tovanek::chart::TraceSpectrum &tone = spectrum()->spectra[0];
    ASSERT_TRUE(tone.error.empty()) << tone.error;
    // The whole file is on screen: its 4096 points are one block.
    EXPECT_EQ(tone.blockSize, static_cast<size_t>(kToneScans));
    ASSERT_TRUE(tone.peak);
    EXPECT_NEAR(tone.peak->frequencyHz, kToneHz, tone.axis.binWidthHz);
}

// Read back with the recording reader: the saved rows are the file's scans of that span, at the times the
// chart's axis gives them, with the values as the chart keeps and saves them (single precision, whose
// nine digits come back the same).
TEST_F(ReviewAnalysis, SavingDataBetweenAAndBWritesExactlyTheFilesSamplesOfThatSpan) {
    OpenToneFile();
    PlaceCursors(3000, 1200);
    const std::string saved = folder / "between.csv";
    QString error;
    ASSERT_TRUE(tovanek::chart::WriteChartData(tovanek::chart::TakeChartData(chart->Viewport(), 3000, 1200),
                                               tovanek::ui::ChartCsvRows(), QString::fromStdString(saved), error))
        << error.toStdString();

    std::string readError;
    const auto reader = OpenRecording(saved, readError);
    ASSERT_TRUE(reader) << readError;
    // Its times count from the recording's first point, as the chart's do.
    EXPECT_EQ(reader->Info().started, OpenRecording(path, readError)->Info().started);
    ASSERT_EQ(reader->SampleCount(0), 1801u);
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, 1801, seconds, values, readError)) << readError;
    for (int row = 0; row < 1801; ++row) {
        const int scan = 1200 + row;
        ASSERT_DOUBLE_EQ(seconds[static_cast<size_t>(row)], scan * kToneScanSeconds) << row;
        ASSERT_EQ(static_cast<float>(values[2 * static_cast<size_t>(row)]), static_cast<float>(ToneAt(scan))) << row;
        ASSERT_EQ(static_cast<float>(values[2 * static_cast<size_t>(row) + 1]), static_cast<float>(RampAt(scan))) << row;
    }
}

// Live, a trace holds its budget's share of points and no analysis or export takes more; a file on screen
// is held to the same, its newest part taken.
TEST_F(ReviewAnalysis, ASpanLongerThanATraceHoldsLiveIsCutToItsNewestPart) {
    chart->setHistoryBudget(1000, 0);
    OpenToneFile();
    chart->Analysis().SetTableShown(true);
    const tovanek::chart::MeasuredSpan *measured = MeasuredOver(500);
    ASSERT_NE(measured, nullptr);
    EXPECT_DOUBLE_EQ(measured->firstSeconds, (kToneScans - 500) * kToneScanSeconds);

    PlaceCursors(0, kToneScans - 1);
    for (const tovanek::chart::ChartData &data :
         {tovanek::chart::TakeChartData(chart->Viewport()), tovanek::chart::TakeChartData(chart->Viewport(), 0, kToneScans - 1)}) {
        EXPECT_EQ(data.firstIndex, static_cast<uint64_t>(kToneScans - 500));
        ASSERT_EQ(data.traces.size(), 2u);
        ASSERT_EQ(data.traces[1].size(), 500u);
        EXPECT_EQ(data.traces[1].back(), static_cast<float>(RampAt(kToneScans - 1)));
    }
}

TEST_F(ReviewAnalysis, TheDrawingHoldsTheFilesTraces) {
    OpenToneFile();
    EXPECT_GT(LinesInColour(tovanek::chart::ChartSvg(chart->Viewport()), chart->TraceColour(0)), 0);
    chart->SetTraceVisible(0, false);
    EXPECT_EQ(LinesInColour(tovanek::chart::ChartSvg(chart->Viewport()), chart->TraceColour(0)), 0);
}

// Damage inside the blocks is found when they are read for the spectrum or a save: each says why, and
// nothing is saved from samples that could not be read.
TEST_F(ReviewAnalysis, AFileThatCannotBeReadThereGivesItsReasonInsteadOfSamples) {
    WriteToneFile(path);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (size_t at = bytes.size() / 4; at < bytes.size() * 3 / 4; at += 97) bytes[at] ^= 0x5a;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);

    const tovanek::chart::ChartData data = tovanek::chart::TakeChartData(chart->Viewport());
    EXPECT_TRUE(data.error.starts_with(path + ": byte ")) << data.error;
    EXPECT_TRUE(data.traces.empty());

    chart->Analysis().SetSpectrumShown(true);
    const auto spectrum = [&] { return chart->Analysis().Spectrum(); };
    ASSERT_TRUE(ProcessEventsUntil([&] { return spectrum() && !spectrum()->spectra.empty(); }, 5000));
    EXPECT_TRUE(spectrum()->spectra[0].error.starts_with(path + ": byte ")) << spectrum()->spectra[0].error;
}

}  // namespace
