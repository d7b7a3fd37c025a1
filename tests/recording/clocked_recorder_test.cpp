// tovanek-record --rate: every sample of the device's clock, at its index over the rate, to text and to binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "csv_file.h"
#include "recording_reader.h"
#include "temp_folder.h"
#include "tovanek_daq.h"

using namespace tovanek::recording;

namespace {

// Runs the recorder as a child process and checks its output against samples that the test process
// takes from the driver itself. RunClockedRecorder gathers the child's output in a temporary
// folder, and DriverSamples reads the same two channels at the same rate. The two can be compared
// only because the simulated signal follows the sample index, not the moment a run starts. The
// tests read the result back as CSV text or through the recording reader; the failing runs are
// judged by exit status and error text.
constexpr uint32_t kClockedChannels = 2;

// Runs the recorder to its end with standard output and error in files of `folder`; its exit status.
int RunClockedRecorder(const TempFolder &folder, std::vector<std::string> arguments, const std::string &config = "") {
    // The program's path takes the front place because argv[0] is also what execv starts.
    arguments.insert(arguments.begin(), TOVANEK_RECORD_PATH);
    const pid_t pid = fork();
    if (pid == 0) {
        // Truncating matters when one folder serves several runs, as in the last test: each run's
        // text replaces that of the run before.
        dup2(open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        // Relative names such as run.tvk land in the folder because of this. The child leaves by
        // _exit, so it never runs the test program's exit handlers or flushes its copied stdio
        // buffers.
        if (chdir(folder.Path().c_str()) != 0) _exit(126);
        setenv("TOVANEK_DAQ_IIO", "0", 1);
        // With no config given, the child inherits whatever value the test process has for this
        // variable.
        if (!config.empty()) setenv("TOVANEK_DAQ_CONFIG", config.c_str(), 1);
        std::vector<char *> argv;
        // The pointers refer to the strings in `arguments`, which must stay unchanged until execv
        // has taken them.
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no real exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The driver's own first `scans` samples of Sim1/ai0:1 at `rate`, scan by scan: what any run must record.
std::vector<double> DriverSamples(double rate, int32_t scans) {
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    uint32_t task = 0;
    // Samples are interleaved: channel c of scan k is at k * 2 + c, so scan 3 fills places 6 and
    // 7.
    std::vector<double> values(static_cast<size_t>(scans) * kClockedChannels);
    int32_t read = 0;
    // A function that returns a value cannot use ASSERT, so after a failed call the remaining ones
    // still run, DaqClearTask included.
    EXPECT_GE(DaqCreateTask("", &task), 0);
    EXPECT_GE(DaqAddVoltageChannels(task, "Sim1/ai0:1", "", DAQ_VAL_CFG_DEFAULT, -10, 10, DAQ_VAL_VOLTS, nullptr), 0);
    // Room to spare, so that a late wake-up on a busy machine loses nothing.
    EXPECT_GE(DaqCfgSampleClock(task, rate, 4 * static_cast<uint64_t>(scans)), 0);
    EXPECT_GE(DaqReadAnalog(task, scans, 10.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values.data(),
                            static_cast<uint32_t>(values.size()), &read, nullptr), 0);
    EXPECT_EQ(read, scans);
    DaqClearTask(task);
    return values;
}

std::string Printed(const char *format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(ClockedRecorder, StandardOutputHasEverySampleAtItsIndexOverTheRate) {
    TempFolder folder;
    ASSERT_EQ(RunClockedRecorder(folder, {"--channels", "Sim1/ai0:1", "--rate", "1000", "--duration", "0.5",
                                          "--output", "-"}), 0);
    const CsvFile file = ReadCsvFile(folder / "stdout.txt");
    // 1000 samples a second for 0.5 s make 500 rows. The index starts at 0, so the last row is at
    // 0.499000 and there is none at 0.500000.
    ASSERT_EQ(file.rows.size(), 500u);
    const std::vector<double> expected = DriverSamples(1000, 500);
    for (size_t k = 0; k < file.rows.size(); ++k) {
        ASSERT_EQ(file.rows[k].size(), 1 + kClockedChannels);
        // Times are compared as text, so the number of decimals counts too: row 7 must read
        // 0.007000.
        ASSERT_EQ(file.rows[k][0], Printed("%.6f", k / 1000.0)) << "row " << k;
        for (uint32_t c = 0; c < kClockedChannels; ++c)
            ASSERT_EQ(file.rows[k][1 + c], Printed("%.9g", expected[k * kClockedChannels + c])) << "row " << k;
    }
    EXPECT_NE(file.endLine.find("500 samples per channel"), std::string::npos) << file.endLine;
}

TEST(ClockedRecorder, BinaryFileHoldsEverySampleOnItsClock) {
    TempFolder folder;
    ASSERT_EQ(RunClockedRecorder(folder, {"--channels", "Sim1/ai0:1", "--rate", "2000", "--duration", "0.5",
                                          "--output", "run.tvk"}), 0);
    std::string error;
    const auto reader = OpenRecording(folder / "run.tvk", error);
    ASSERT_TRUE(reader) << error;
    ASSERT_EQ(reader->Info().groups.size(), 1u);
    EXPECT_EQ(reader->Info().groups[0].rateHz, 2000);
    ASSERT_EQ(reader->SampleCount(0), 1000u);
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, 1000, seconds, values, error)) << error;
    // The times must match to the last bit, so the reader has to give the index over the rate and
    // not a sum of steps, whose rounding errors would build up.
    for (size_t k = 0; k < seconds.size(); ++k) ASSERT_EQ(seconds[k], k / 2000.0) << "sample " << k;
    // Values are compared exactly: the binary file may not round them to nine digits as the CSV
    // does.
    EXPECT_EQ(values, DriverSamples(2000, 1000));
}

TEST(ClockedRecorder, LostSamplesEndItWithTheDriversText) {
    TempFolder folder;
    // The simulated device fails after 0.2 s of a 5 s run. The recorder must then exit with 1 and
    // still leave a file that opens and names the failure as its end.
    std::ofstream(folder / "daq.toml") << "[[sim]]\nname = \"Sim1\"\n[sim.faults]\noverrun_after_s = 0.2\n";
    EXPECT_EQ(RunClockedRecorder(folder, {"--channels", "Sim1/ai0:1", "--rate", "1000", "--duration", "5",
                                          "--output", "run.tvk"}, folder / "daq.toml"), 1);
    const std::string errors = ReadWholeFile(folder / "stderr.txt");
    EXPECT_NE(errors.find("samples per channel were lost"), std::string::npos) << errors;
    std::string error;
    const auto reader = OpenRecording(folder / "run.tvk", error);
    ASSERT_TRUE(reader) << error;
    EXPECT_NE(reader->Info().ended.find("driver failure"), std::string::npos) << reader->Info().ended;
}

TEST(ClockedRecorder, RefusesRatesItCannotUse) {
    TempFolder folder;
    // Status 2 goes with options that are wrong in themselves. 1e9 is a valid number, so that run
    // gets as far as an error naming the device and ends with 1.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char *text;
    } cases[] = {
        {{"--rate", "0"}, 2, "--rate must be above 0"},
        {{"--rate", "-5"}, 2, "--rate must be above 0"},
        {{"--rate", "1000", "--interval", "10"}, 2, "exclude each other"},
        {{"--rate", "1e9"}, 1, "Sim1"},
        {{"--rate", "1100000"}, 3, "binary format"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments{"--channels", "Sim1/ai0:1", "--duration", "0.1", "--output", "-"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // arguments[1] is the value given to --rate, which tells which case failed.
        EXPECT_EQ(RunClockedRecorder(folder, arguments), c.status) << c.arguments[1];
        const std::string errors = ReadWholeFile(folder / "stderr.txt");
        EXPECT_NE(errors.find(c.text), std::string::npos) << errors;
    }
}

}  // namespace
