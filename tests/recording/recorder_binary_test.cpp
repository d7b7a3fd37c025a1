// tovanek-record's binary files: which format each command line gives, and a kill -9 loses at most a second.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "recorder_process.h"
#include "recording_reader.h"
#include "temp_folder.h"

using namespace tovanek::recording;

namespace {

using namespace std::chrono_literals;

// Runs the recorder as a child process and reads its files back through OpenRecording, to check
// which format was chosen and what survives a SIGKILL. The first test runs a table of command
// lines one after another in one folder, each with a file name of its own. The second polls the
// growing file through LastTime, kills the recorder and compares the last stored time with the one
// seen earlier. LastTime opens the file anew on each call, so each poll sees what has been written
// by then.
TEST(RecorderBinary, TheFormatFollowsTheOptionOrTheExtension) {
    TempFolder folder;
    const struct {
        std::vector<std::string> arguments;
        std::string file;
        int status;
        // Compared only when the status is 0, so the refused command lines leave it as {}.
        RecordingFormat format;
    } cases[] = {
        {{"--output", "a.tvk"}, "a.tvk", 0, RecordingFormat::Binary},
        {{"--output", "b"}, "b", 0, RecordingFormat::Binary},
        {{"--output", "c.csv"}, "c.csv", 0, RecordingFormat::Csv},
        {{"--format", "csv", "--output", "d.txt"}, "d.txt", 0, RecordingFormat::Csv},
        {{"--format", "binary", "--output", "e.csv"}, "e.csv", 2, {}},
        {{"--format", "csv", "--output", "f.tvk"}, "f.tvk", 2, {}},
        {{"--format", "xml", "--output", "g"}, "g", 2, {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments{"--channels", "Sim1/ai0:1", "--interval", "5", "--duration", "0.1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_EQ(RecorderExitWithin(StartRecorderIn(folder, arguments)), c.status) << c.file;
        std::string error;
        const auto reader = OpenRecording(folder / c.file, error);
        if (c.status != 0) {
            EXPECT_FALSE(reader) << c.file << " was made";
            continue;
        }
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->Info().format, c.format) << c.file;
        // 0.1 s at a 5 ms interval is about 20 scans; asking for 5 leaves room for a slow machine.
        EXPECT_GE(reader->SampleCount(0), 5u) << c.file;
    }
}

// Gives -1 while the file cannot be opened or holds no sample yet. That is below the 0.5 s the
// polling loop waits for, so the loop just tries again.
double LastTime(const std::string &path) {
    std::string error;
    const auto reader = OpenRecording(path, error);
    if (!reader || reader->SampleCount(0) == 0) return -1;
    std::vector<double> seconds, values;
    // Asks for one sample at the last index; the check for a count of 0 above keeps that index
    // from going below zero.
    reader->ReadSamples(0, reader->SampleCount(0) - 1, 1, seconds, values, error);
    return seconds.empty() ? -1 : seconds[0];
}

TEST(RecorderBinary, KilledHardTheFileOpensWithAllButTheLastSecond) {
    TempFolder folder;
    const pid_t recorder = StartRecorderIn(folder, {"--channels", "Sim1/ai0:7, Sim2/ai0:7", "--interval", "1",
                                                    "--output", "run.tvk"});
    const auto end = std::chrono::steady_clock::now() + 10s;
    double seenBeforeKill = -1;
    while (seenBeforeKill < 0.5 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        seenBeforeKill = LastTime(folder / "run.tvk");
    }
    ASSERT_GE(seenBeforeKill, 0.5);
    // Seen at 0.5 s, the recorder is killed at about 2.0 s; with up to a second lost the file
    // still reaches about 1.0 s.
    std::this_thread::sleep_for(1500ms);
    kill(recorder, SIGKILL);
    EXPECT_EQ(RecorderExitWithin(recorder), -1);

    std::string error;
    const auto reader = OpenRecording(folder / "run.tvk", error);
    ASSERT_TRUE(reader) << error;
    // The recorder gets no chance to note an end on SIGKILL, so an empty text tells a killed
    // recording from a finished one.
    EXPECT_EQ(reader->Info().ended, "");
    // The file reaches the disk within a second, so the last 1.5 s cannot all be missing.
    EXPECT_GT(LastTime(folder / "run.tvk"), seenBeforeKill + 0.5);
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, reader->SampleCount(0), seconds, values, error)) << error;
    for (size_t i = 1; i < seconds.size(); ++i) ASSERT_GT(seconds[i], seconds[i - 1]) << i;
    for (double value : values) ASSERT_TRUE(value >= -10 && value <= 10) << value;
}

}  // namespace
