// The window with both groups on their devices' clocks and Record on: every sample the driver acquired
// reaches the chart and the file, each row at its sample's own time; CSV is refused where it cannot keep up.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "acquisition_callbacks.h"
#include "chart/chart_analysis.h"
#include "chart/strip_chart.h"
#include "csv_file.h"
#include "daq.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "recording_reader.h"
#include "ui.h"
#include "window_recording.h"

namespace {

using tovanek::recording::OpenRecording;
using tovanek::recording::RecordingReader;

struct ClockedGroupSeen {
    uint64_t acquiredBeforeLastRead = 0;
    uint64_t acquiredAfterLastRead = 0;
    uint64_t chartPoints = 0;
    double rate = 0;
    std::vector<double> firstTrace;
};

uint64_t SamplesAcquired(uint32_t task) {
    uint64_t acquired = 0;
    EXPECT_GE(DaqGetTaskAttribute(task, DAQ_ATTR_SAMPLES_ACQUIRED, &acquired), 0);
    return acquired;
}

// The rows where the group has values, in file order.
std::vector<const std::vector<std::string> *> RowsOfGroup(const CsvFile &file, size_t firstColumn) {
    std::vector<const std::vector<std::string> *> rows;
    for (const auto &row : file.rows)
        if (row.size() > firstColumn && !row[firstColumn].empty()) rows.push_back(&row);
    return rows;
}

void ExpectEverySampleInTheFile(const CsvFile &file, size_t firstColumn, const ClockedGroupSeen &seen) {
    const auto rows = RowsOfGroup(file, firstColumn);
    ASSERT_EQ(rows.size(), seen.chartPoints);
    ASSERT_EQ(seen.firstTrace.size(), seen.chartPoints);
    for (size_t k = 0; k < rows.size(); ++k) {
        ASSERT_NEAR(ParseDouble((*rows[k])[0]), static_cast<double>(k) / seen.rate, 0.6e-6) << "row " << k;
        ASSERT_NEAR(ParseDouble((*rows[k])[firstColumn]), seen.firstTrace[k], 1e-6 * std::max(1.0, std::fabs(seen.firstTrace[k])))
            << "row " << k;
    }
}

class ClockedWindowRecording : public WindowRecording {
protected:
    // The sample rates are remembered on exit: they go to settings of these tests' own, never to those
    // the other end-to-end tests share, whose simulated faults strike timer-paced reads.
    void SetUp() override {
        WindowRecording::SetUp();
        ASSERT_TRUE(configHome.isValid());
        setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
    }

    QTemporaryDir configHome;
    // Both groups on their clocks with Record on, to a last read that takes all that arrived; the
    // program's exit status.
    int AcquireClockedAndRecord(ClockedGroupSeen &a, ClockedGroupSeen &b);
    // CSV cannot keep up with these rates: the file is refused with a reason that names the binary
    // format, and the acquisition goes on.
    void ExpectCsvRefused(bool recordBeforeStart);
};

int ClockedWindowRecording::AcquireClockedAndRecord(ClockedGroupSeen &a, ClockedGroupSeen &b) {
    return ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_RATE_A, 20000);
        program.SetNumber(PANEL_RATE_B, 5000);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 30000; }, 20000));
        // The last read takes all that arrived: whatever was acquired before it must be in the chart, and
        // the chart holds nothing the device had not acquired after it.
        const int panel = acquisitionState.panelHandle;
        // The spectrum's sample period is the device's, and its note says so.
        EXPECT_TRUE(tovanek::ui::FindControlAs<tovanek::chart::StripChart>(panel, PANEL_CHART_A)
                        ->Analysis().Note().endsWith("device clock"));
        UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 0);
        a.acquiredBeforeLastRead = SamplesAcquired(acquisitionState.groupA.taskHandle);
        b.acquiredBeforeLastRead = SamplesAcquired(acquisitionState.groupB.taskHandle);
        TimerCallback(panel, PANEL_TIMER, UI_EVENT_TIMER_TICK, nullptr, 0, 0);
        a.acquiredAfterLastRead = SamplesAcquired(acquisitionState.groupA.taskHandle);
        b.acquiredAfterLastRead = SamplesAcquired(acquisitionState.groupB.taskHandle);
        a.rate = acquisitionState.groupA.sampleRate;
        b.rate = acquisitionState.groupB.sampleRate;
        program.Press(PANEL_STOP);
        a.chartPoints = program.PointsHeld(PANEL_CHART_A);
        b.chartPoints = program.PointsHeld(PANEL_CHART_B);
        a.firstTrace = program.History(PANEL_CHART_A, 0);
        b.firstTrace = program.History(PANEL_CHART_B, 0);
        program.WaitFor([&] { return StatusText().find("ended") != std::string::npos; }, 2000);
        EXPECT_TRUE(program.messages.empty()) << program.messages.front().text;
        program.Close();
    });
}

void ExpectEveryAcquiredSampleCharted(const ClockedGroupSeen &a, const ClockedGroupSeen &b) {
    EXPECT_EQ(a.rate, 20000.0);
    EXPECT_EQ(b.rate, 5000.0);
    for (const ClockedGroupSeen *seen : {&a, &b}) {
        EXPECT_LE(seen->acquiredBeforeLastRead, seen->chartPoints);
        EXPECT_LE(seen->chartPoints, seen->acquiredAfterLastRead);
    }
}

TEST_F(ClockedWindowRecording, ClockedGroupsPutEveryAcquiredSampleInTheChartAndTheFile) {
    ClockedGroupSeen a, b;
    ASSERT_EQ(AcquireClockedAndRecord(a, b), 0);
    ExpectEveryAcquiredSampleCharted(a, b);
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const CsvFile file = ReadCsvFile(files[0]);
    EXPECT_EQ(file.endLine, "# ended: stopped");
    ExpectEverySampleInTheFile(file, 1, a);
    ExpectEverySampleInTheFile(file, 3, b);
}

// A binary file keeps a clocked group's samples by their index on its clock, with no time per sample.
void ExpectEverySampleOnTheClock(RecordingReader &reader, size_t group, const ClockedGroupSeen &seen) {
    ASSERT_EQ(reader.Info().groups[group].rateHz, seen.rate);
    ASSERT_EQ(reader.SampleCount(group), seen.chartPoints);
    std::vector<double> seconds, values;
    std::string error;
    ASSERT_TRUE(reader.ReadSamples(group, 0, seen.chartPoints, seconds, values, error)) << error;
    const size_t channels = reader.Info().groups[group].channels.size();
    for (size_t k = 0; k < seen.chartPoints; ++k) {
        ASSERT_EQ(seconds[k], static_cast<double>(k) / seen.rate) << "sample " << k;
        // The chart keeps its history at a lower precision than the file.
        ASSERT_NEAR(values[k * channels], seen.firstTrace[k], 1e-6 * std::max(1.0, std::fabs(seen.firstTrace[k])))
            << "sample " << k;
    }
}

TEST_F(ClockedWindowRecording, ClockedGroupsRecordEveryAcquiredSampleToBinaryByItsClockIndex) {
    acquisitionState.recording.csv = false;
    ClockedGroupSeen a, b;
    ASSERT_EQ(AcquireClockedAndRecord(a, b), 0);
    ExpectEveryAcquiredSampleCharted(a, b);
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    const auto reader = OpenRecording(files[0], error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Info().ended, "stopped");
    ExpectEverySampleOnTheClock(*reader, 0, a);
    ExpectEverySampleOnTheClock(*reader, 1, b);
}

// Begun after the first reads, the file cannot count a group's samples from its first: each keeps its time.
TEST_F(ClockedWindowRecording, BinaryRecordingSwitchedOnWhileRunningKeepsEachSamplesTime) {
    acquisitionState.recording.csv = false;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_RATE_A, 20000);
        program.SetNumber(PANEL_RATE_B, 5000);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 5000; }, 20000));
        program.Press(PANEL_RECORD);
        const size_t pointsAtRecord = program.PointsHeld(PANEL_CHART_A);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= pointsAtRecord + 5000; }, 20000));
        program.Press(PANEL_STOP);
        program.WaitFor([&] { return StatusText().find("ended") != std::string::npos; }, 2000);
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    const auto reader = OpenRecording(files[0], error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Info().groups[0].rateHz, 0.0);
    const uint64_t samples = reader->SampleCount(0);
    ASSERT_GE(samples, 5000u);
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, samples, seconds, values, error)) << error;
    EXPECT_GE(seconds[0], 5000 / 20000.0);
    for (size_t k = 1; k < seconds.size(); ++k)
        ASSERT_NEAR(seconds[k] - seconds[k - 1], 1 / 20000.0, 1e-9) << "sample " << k;
}

void ClockedWindowRecording::ExpectCsvRefused(bool recordBeforeStart) {
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_RATE_A, 1100000);
        program.SetNumber(PANEL_RATE_B, 5000);
        if (recordBeforeStart) program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        if (!recordBeforeStart) program.Press(PANEL_RECORD);
        EXPECT_TRUE(program.WaitFor([] { return StatusText().find("binary format") != std::string::npos; }, 5000))
            << StatusText();
        EXPECT_FALSE(acquisitionState.recording.requested);
        const size_t pointsAtRefusal = program.PointsHeld(PANEL_CHART_A);
        EXPECT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) > pointsAtRefusal; }, 5000));
        EXPECT_TRUE(program.TimerEnabled());
        program.Press(PANEL_STOP);
        program.Close();
    });
    EXPECT_EQ(exit, 0);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ClockedWindowRecording, FastCsvIsRefusedAtStart) { ExpectCsvRefused(true); }

TEST_F(ClockedWindowRecording, FastCsvIsRefusedWhenRecordIsSwitchedOnWhileRunning) { ExpectCsvRefused(false); }

}  // namespace
