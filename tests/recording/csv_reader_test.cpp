// CSV recordings read back: what the writer thread wrote, a row still being written, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "recording.h"
#include "recording_files.h"
#include "recording_reader.h"
#include "temp_folder.h"

using namespace tovanek::recording;

namespace {

// Checks the reader of CSV recordings from both sides. The first test records through
// RecordingBegin, RecordingAddScan and RecordingEnd and expects the same samples, markers and
// settings back. The others write the text by hand, to control each byte: a last row without its
// line break is accepted as unfinished, while damage in whole lines makes OpenRecording fail with
// the file and line in its message.
TEST(CsvRecording, TheWritersRowsComeBackPerGroupToNineDigits) {
    TempFolder folder;
    RecordingSetup setup = SetupWithChannels(2, 3);
    setup.format = RecordingFormat::Csv;
    setup.folder = folder.Path();
    ASSERT_TRUE(RecordingBegin(setup));
    std::vector<double> a(2), b(3);
    for (int scan = 0; scan < 300; ++scan) {
        for (uint32_t i = 0; i < 2; ++i) a[i] = SampleValue(scan, i);
        // The offset of 100 gives group B other channel numbers than group A, so that a mix-up of
        // their columns would show.
        for (uint32_t i = 0; i < 3; ++i) b[i] = SampleValue(scan, 100 + i);
        // Group B comes with every third scan and is null otherwise, so 300 scans give it 100
        // samples.
        RecordingAddScan(scan * 0.001, a.data(), 2, scan % 3 == 0 ? b.data() : nullptr, 3);
        // The line break in the marker must come back as a space, since a marker takes one line.
        if (scan == 100) RecordingAddMarker(0.1, "valve\nopen");
    }
    // The recorder picks the file's name itself, so the test asks for the path while the recording
    // is still running.
    const std::string path = RecordingStatus().path;
    RecordingEnd("stopped");

    std::string error;
    const auto reader = OpenRecording(path, error);
    ASSERT_TRUE(reader) << error;
    const RecordingInfo &info = reader->Info();
    EXPECT_EQ(info.format, RecordingFormat::Csv);
    EXPECT_EQ(info.ended, "stopped");
    EXPECT_EQ(info.version, "test");
    ASSERT_EQ(info.groups.size(), 2u);
    EXPECT_EQ(info.groups[1].name, "B");
    EXPECT_EQ(info.groups[1].channels[2].name, "Sim2/ai2");
    EXPECT_EQ(info.groups[1].channels[2].unit, "V");
    EXPECT_EQ(info.groups[1].channels[2].minimum, -5);
    EXPECT_EQ(info.groups[1].intervalMs, 3);
    ASSERT_EQ(info.markers.size(), 1u);
    EXPECT_EQ(info.markers[0].seconds, 0.1);
    EXPECT_EQ(info.markers[0].text, "valve open");
    ASSERT_EQ(reader->SampleCount(0), 300u);
    ASSERT_EQ(reader->SampleCount(1), 100u);
    // A span in the middle, from a checkpoint onward.
    std::vector<double> seconds, values;
    // Sample 40 of group B is scan 120, at 0.120 s. Fifty samples of three channels make the 150
    // values.
    ASSERT_TRUE(reader->ReadSamples(1, 40, 50, seconds, values, error)) << error;
    ASSERT_EQ(values.size(), 150u);
    for (size_t scan = 0; scan < 50; ++scan) {
        EXPECT_NEAR(seconds[scan], (40 + scan) * 3 * 0.001, 1e-6);
        for (uint32_t i = 0; i < 3; ++i) {
            const double expected = SampleValue((40 + scan) * 3, 100 + i);
            EXPECT_NEAR(values[scan * 3 + i], expected, std::fabs(expected) * 1e-8);
        }
    }
    // Samples 90 to 100 are asked for, but the last one is 99. The reader refuses the request
    // instead of returning a shorter span.
    EXPECT_FALSE(reader->ReadSamples(1, 90, 11, seconds, values, error));
}

const std::string kHead =
    "# Tovanek recording\n# started: 2026-12-16T15:30:12.345Z\n"
    "# group A: channels x, y; range -10 V to 10 V; interval 5 ms\n# group B: none\n# version: 0.1.0\n"
    "time [s],A x [V],A y [V]\n";

TEST(CsvRecording, ARowWithoutItsLineBreakIsStillBeingWritten) {
    TempFolder folder;
    std::ofstream(folder / "run.csv") << kHead << "0.000000,1,2\n0.005000,3,4\n0.010000,5,";
    std::string error;
    const auto reader = OpenRecording(folder / "run.csv", error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->SampleCount(0), 2u);
    EXPECT_EQ(reader->Info().tail, "line 9: a row without its line break");
    EXPECT_EQ(reader->Info().groups[0].channels[0].maximum, 10);
    // The added text completes the open row to 0.010000,5,6 and closes the recording. Refresh must
    // read that row again from its beginning, not just from the bytes that are new.
    std::ofstream(folder / "run.csv", std::ios::app) << "6\n# ended: stopped\n";
    ASSERT_TRUE(reader->Refresh(error)) << error;
    EXPECT_EQ(reader->SampleCount(0), 3u);
    EXPECT_EQ(reader->Info().ended, "stopped");
}

TEST(CsvRecording, DamagedFilesNameTheirLine) {
    TempFolder folder;
    // Line numbers include the "#" lines. The long line has 2 MiB of digits, twice the limit.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "line 1: no header row"},
        {"# Tovanek recording\n", "line 2: no header row"},
        {"when,A x [V]\n", "line 1: the header row does not begin with \"time [s]\""},
        {"time [s],volts\n", "line 1: column 2 is not \"<group> <channel> [<unit>]\""},
        {"time [s]\n", "line 1: the header row names no channel"},
        {"time [s],A x [V],B y [V],A z [V]\n", "line 1: the columns of group A are not side by side"},
        {kHead + "0.1,1,2\n0.2,1,x\n", "line 8: column 3 is not a number"},
        {kHead + "0.1,1,\n", "line 7: group A has numbers and empty cells"},
        {kHead + "0.1,,2\n", "line 7: group A has numbers and empty cells"},
        {kHead + "0.1,1,2,3\n", "line 7: more cells than the header's 3"},
        {kHead + "0.1,1\n", "line 7: 2 cells where the header has 3"},
        {kHead + "soon,1,2\n", "line 7: the time is not a number"},
        {kHead + "# ended: stopped\n0.1,1,2\n", "line 8: more after the closing"},
        {kHead + std::string(2 << 20, '1') + "\n", "line 7: longer than 1 MiB"},
    };
    for (const auto &c : cases) {
        std::ofstream(folder / "bad.csv", std::ios::trunc) << c.text;
        std::string error;
        EXPECT_FALSE(OpenRecording(folder / "bad.csv", error)) << c.message;
        // The message must begin with the path as it was given, so that a user with several files
        // knows which one is meant.
        EXPECT_EQ(error.rfind(folder / "bad.csv: ", 0), 0u) << error;
        EXPECT_NE(error.find(": " + c.message), std::string::npos) << error;
    }
}

}  // namespace
