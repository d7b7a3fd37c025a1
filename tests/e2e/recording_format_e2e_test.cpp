// The window's recording format: binary unless the CSV box is checked, read back with the recording reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "program_session.h"
#include "recording_reader.h"
#include "window_recording.h"

namespace {

using tovanek::recording::OpenRecording;
using tovanek::recording::RecordingFormat;

TEST_F(WindowRecording, RecordsBinaryUnlessTheCsvBoxIsChecked) {
    // Cleared before main starts, so the first recording is made with the CSV box unchecked; the
    // second, after the box is pressed, must be CSV.
    acquisitionState.recording.csv = false;
    std::vector<double> chartA;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 10);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 20; }));
        program.Press(PANEL_STOP);
        // Only trace 1, group A's second channel, is kept for the comparison, without the gaps of
        // missed ticks, which have no sample in the file.
        for (double value : program.History(PANEL_CHART_A, 1))
            if (!std::isnan(value)) chartA.push_back(value);
        // Record is still on after Stop, so this press switches it off, and the one after the CSV
        // box switches it on again for the second file.
        program.Press(PANEL_RECORD);
        program.Press(PANEL_RECORD_CSV);
        EXPECT_TRUE(acquisitionState.recording.csv);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }));
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    std::vector<std::string> files = Files();
    // Descending by extension puts ".tvk" before ".csv", whatever order the folder lists them in,
    // so files[0] is the binary file.
    std::sort(files.begin(), files.end(), [](const std::string &a, const std::string &b) {
        return std::filesystem::path(a).extension() > std::filesystem::path(b).extension();
    });
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(std::filesystem::path(files[0]).extension(), ".tvk");
    ASSERT_EQ(std::filesystem::path(files[1]).extension(), ".csv");

    std::string error;
    const auto reader = OpenRecording(files[0], error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Info().format, RecordingFormat::Binary);
    EXPECT_EQ(reader->Info().ended, "stopped");
    ASSERT_EQ(reader->Info().groups.size(), 2u);
    EXPECT_EQ(reader->Info().groups[1].channels[2].name, "Sim2/ai2");
    ASSERT_EQ(reader->SampleCount(0), chartA.size());
    // Values come scan by scan with group A's two channels side by side: scan 3 is at 6 and 7, and
    // trace 1 is at 2 * 3 + 1 = 7.
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, chartA.size(), seconds, values, error)) << error;
    // The chart holds float32; the file, the driver's doubles.
    for (size_t scan = 0; scan < chartA.size(); ++scan)
        EXPECT_NEAR(values[2 * scan + 1], chartA[scan], 1e-6 * std::max(1.0, std::fabs(chartA[scan]))) << scan;
    EXPECT_EQ(OpenRecording(files[1], error)->Info().format, RecordingFormat::Csv);
}

}  // namespace
