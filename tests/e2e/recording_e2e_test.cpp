// Recording from the window: what the file holds against what the charts received, and a recording
// that fails while the acquisition goes on.
#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "csv_file.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "temp_folder.h"

namespace {

class WindowRecording : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TOVANEK_DAQ_IIO", "0", 1);
        ASSERT_FALSE(folder.Path().empty());
    }

    void RecordInto(const std::string &path) {
        std::snprintf(acquisitionState.recording.folder, sizeof acquisitionState.recording.folder, "%s", path.c_str());
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(folder.Path())) files.push_back(entry.path());
        return files;
    }

    static std::string StatusText() {
        return tovanek::ui::FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_RECORD_STATUS)->text().toStdString();
    }

    // The chart's points without the gaps of missed ticks: a recording has no row for a tick not read.
    static std::vector<double> Received(const ProgramSession &program, int chart, int trace) {
        std::vector<double> values;
        for (double value : program.History(chart, trace))
            if (!std::isnan(value)) values.push_back(value);
        return values;
    }

    TempFolder folder;
};

// The chart holds float32 and the recording nine significant digits of the double: equal to within a
// float's precision.
void ExpectColumn(const CsvFile &file, size_t column, const std::vector<double> &expected) {
    ASSERT_EQ(file.rows.size(), expected.size()) << "column " << column;
    for (size_t row = 0; row < expected.size(); ++row)
        EXPECT_NEAR(ParseDouble(file.rows[row][column]), expected[row], 1e-7 * std::max(1.0, std::fabs(expected[row])))
            << "row " << row << ", column " << column;
}

TEST_F(WindowRecording, EveryScanTheChartsReceivedIsARowAndStopEndsTheFile) {
    std::vector<std::vector<double>> received;
    std::string status;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 10);  // both groups in every row
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 30; }));
        program.Press(PANEL_STOP);
        for (int trace = 0; trace < 2; ++trace) received.push_back(Received(program, PANEL_CHART_A, trace));
        for (int trace = 0; trace < 3; ++trace) received.push_back(Received(program, PANEL_CHART_B, trace));
        program.WaitFor([&] { return StatusText().find("ended") != std::string::npos; }, 1000);
        status = StatusText();
        EXPECT_TRUE(program.messages.empty());
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(status.find(std::filesystem::path(files[0]).filename().string()), std::string::npos) << status;

    const CsvFile file = ReadCsvFile(files[0]);
    EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]", "B Sim2/ai0 [V]",
                                                     "B Sim2/ai1 [V]", "B Sim2/ai2 [V]"}));
    EXPECT_EQ(file.endLine, "# ended: stopped");
    EXPECT_TRUE(file.partialLine.empty());
    for (size_t column = 1; column <= received.size(); ++column) ExpectColumn(file, column, received[column - 1]);
    for (size_t row = 1; row < file.rows.size(); ++row)
        EXPECT_GE(ParseDouble(file.rows[row][0]), ParseDouble(file.rows[row - 1][0])) << "row " << row;
}

TEST_F(WindowRecording, RecordSwitchedWhileRunningBeginsAndEndsAFileAndTheAcquisitionGoesOn) {
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 5; }));
        program.Press(PANEL_RECORD);
        EXPECT_EQ(Files().size(), 1u);
        ASSERT_TRUE(program.WaitFor([&] { return StatusText().find("tovanek-") != std::string::npos; }));
        program.Pause(200);
        program.Press(PANEL_RECORD);
        EXPECT_TRUE(program.TimerEnabled());
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    const CsvFile file = ReadCsvFile(Files()[0]);
    EXPECT_FALSE(file.rows.empty());
    EXPECT_EQ(file.endLine, "# ended: stopped");
}

TEST_F(WindowRecording, ClosingTheWindowEndsTheFileAsClosed) {
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }));
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadCsvFile(Files()[0]).endLine, "# ended: closed");
}

// Each way a recording fails: one message naming the cause, Record off again, the charts still running.
struct RecordingFault {
    const char *name;
    bool folderIsAFile;  // else the file is deleted once rows are written
};

class RecordingFaults : public WindowRecording, public ::testing::WithParamInterface<RecordingFault> {};

TEST_P(RecordingFaults, OneMessageAndTheAcquisitionGoesOn) {
    const RecordingFault fault = GetParam();
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        if (fault.folderIsAFile) {
            std::ofstream(folder / "plain-file") << "not a folder";
            RecordInto(folder / "plain-file");
        } else {
            RecordInto(folder.Path());
        }
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        if (!fault.folderIsAFile) {
            ASSERT_TRUE(program.WaitFor([&] { return StatusText().find("tovanek-") != std::string::npos; }));
            program.Pause(200);
            for (const std::string &file : Files()) std::filesystem::remove(file);
        }
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 10000));
        const size_t pointsAtMessage = program.PointsHeld(PANEL_CHART_A);
        program.Pause(500);
        EXPECT_EQ(program.messages.size(), 1u);
        EXPECT_EQ(program.messages[0].title, "Recording stopped");
        EXPECT_TRUE(program.TimerEnabled());
        EXPECT_GT(program.PointsHeld(PANEL_CHART_A), pointsAtMessage);
        EXPECT_EQ(acquisitionState.recording.requested, false);
        program.Close();
    });
    EXPECT_EQ(exit, 0);
}

INSTANTIATE_TEST_SUITE_P(WindowRecording, RecordingFaults,
                         ::testing::Values(RecordingFault{"UnwritableFolder", true},
                                           RecordingFault{"FileDeleted", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
