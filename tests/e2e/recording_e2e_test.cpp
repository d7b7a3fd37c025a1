// Recording from the window: what the file holds against what the charts received, and how Record and
// closing end it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <cmath>
#include <filesystem>

#include "csv_file.h"
#include "program_session.h"
#include "window_recording.h"

namespace {

// The chart's points without the gaps of missed ticks: a recording has no row for a tick not read.
std::vector<double> Received(const ProgramSession &program, int chart, int trace) {
    std::vector<double> values;
    // Dropping the NaN entries keeps the values aligned with the file's rows: a history of 1.0,
    // NaN, 2.0 becomes two values, to be matched with two rows.
    for (double value : program.History(chart, trace))
        if (!std::isnan(value)) values.push_back(value);
    return values;
}

// The chart holds float32 and the recording nine significant digits of the double: equal to within a
// float's precision.
void ExpectColumn(const CsvFile &file, size_t column, const std::vector<double> &expected) {
    // A wrong row count ends only this helper, before the loop can index past the rows; the caller
    // goes on to the next column.
    ASSERT_EQ(file.rows.size(), expected.size()) << "column " << column;
    // The tolerance is relative above a magnitude of 1 and absolute below it: 5.0 may differ by
    // 5e-7, 0.2 by 1e-7. Rounding a double to float32 changes it by at most about 6e-8 of its
    // size, so it fits.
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
        // Record goes on before Start so that the file has the first scan too; pressed later, the
        // charts would hold points with no row and the size check would fail.
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 30; }));
        program.Press(PANEL_STOP);
        // Copied after Stop, so that no tick adds points between one trace and the next. A's two
        // traces, then B's three, give the order of the file's columns.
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
    // The script names no channels, so these are the ones the window starts with: two for A and
    // three for B.
    EXPECT_EQ(file.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]", "B Sim2/ai0 [V]",
                                                     "B Sim2/ai1 [V]", "B Sim2/ai2 [V]"}));
    EXPECT_EQ(file.endLine, "# ended: stopped");
    EXPECT_TRUE(file.partialLine.empty());
    // Column 0 is the time, so column 1 belongs to received[0] and column 5 to received[4].
    for (size_t column = 1; column <= received.size(); ++column) ExpectColumn(file, column, received[column - 1]);
    // Two rows may carry the same time; only a time that goes backwards fails.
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
        // Checked without waiting: the file must exist by the time the press returns. The status
        // line may follow later, so it is waited for.
        EXPECT_EQ(Files().size(), 1u);
        ASSERT_TRUE(program.WaitFor([&] { return StatusText().find("tovanek-") != std::string::npos; }));
        // At 10 ms a tick this leaves room for about 20 scans, so the file has rows to check.
        program.Pause(200);
        program.Press(PANEL_RECORD);
        EXPECT_TRUE(program.TimerEnabled());
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    const CsvFile file = ReadCsvFile(Files()[0]);
    EXPECT_FALSE(file.rows.empty());
    // The window was closed right after the second press, yet the end line says "stopped" and not
    // "closed": the press itself ended the file.
    EXPECT_EQ(file.endLine, "# ended: stopped");
}

// A screen reader switches Record through its accessible actions, which change its state without a click.
TEST_F(WindowRecording, RecordsWhenSwitchedThroughItsAccessibleActions) {
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_START);
        // Switched on with the toggle action and off with the press action, so that both are
        // covered.
        program.DoAccessibleAction(PANEL_RECORD, QAccessibleActionInterface::toggleAction());
        ASSERT_EQ(Files().size(), 1u);
        // The file is read while it is still being recorded, so rows must reach the disk during
        // the acquisition and not only when the file ends.
        ASSERT_TRUE(program.WaitFor([&] { return ReadCsvFile(Files()[0]).rows.size() >= 5; }));
        program.DoAccessibleAction(PANEL_RECORD, QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(program.WaitFor([&] { return StatusText().find("ended") != std::string::npos; }, 1000));
        EXPECT_TRUE(program.TimerEnabled());
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadCsvFile(Files()[0]).endLine, "# ended: stopped");
}

TEST_F(WindowRecording, ClosingTheWindowEndsTheFileAsClosed) {
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        // Neither Record nor Stop is pressed after this, so closing meets a running acquisition
        // with its file still open, and that is what makes the end line "closed".
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }));
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadCsvFile(Files()[0]).endLine, "# ended: closed");
}

}  // namespace
