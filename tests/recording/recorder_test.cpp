// tovanek-record as a user runs it: statuses, values against the driver's own, Ctrl+C, SIGTERM and kill -9.
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "csv_file.h"
#include "recorder_process.h"
#include "temp_folder.h"
#include "tovanek_daq.h"

namespace {

using namespace std::chrono_literals;

// Runs the recorder as a child process and checks its exit status, its messages and the CSV it
// leaves. startRecorder sends both output streams to files in the test's folder and waitForExit
// collects the status; run does both in one go for recordings that end by themselves. Tests that
// signal a running recorder poll its file first, so that the signal arrives at a known stage. The
// two stream files are cut to nothing at each start, so text in them belongs to the latest run in
// that folder.
struct Recorder {
    pid_t pid = -1;
    std::string stdoutPath;
    std::string stderrPath;
};

// Starts the recorder with its output streams in files of `folder` and the driver's configuration.
Recorder startRecorder(const TempFolder &folder, const std::vector<std::string> &arguments,
                       const std::string &driverConfig = "") {
    Recorder recorder{-1, folder / "stdout.txt", folder / "stderr.txt"};
    RecorderLaunch launch;
    launch.stdoutPath = recorder.stdoutPath;
    launch.stderrPath = recorder.stderrPath;
    launch.driverConfig = driverConfig;
    recorder.pid = StartRecorderIn(folder, arguments, launch);
    return recorder;
}

int waitForExit(const Recorder &recorder, std::chrono::seconds limit = 20s) {
    return RecorderExitWithin(recorder.pid, limit);
}

int run(const TempFolder &folder, const std::vector<std::string> &arguments, const std::string &driverConfig = "") {
    return waitForExit(startRecorder(folder, arguments, driverConfig));
}

// Returns after 10 s even when the rows have not come, without failing; the callers check the row
// count themselves afterwards. Each round parses the whole file again.
void waitForRows(const std::string &path, size_t rows) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (ReadCsvFile(path).rows.size() < rows && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
}

TEST(Recorder, ExitStatusesTellDoneDriverFailureUsageAndFile) {
    TempFolder folder;
    // Made before the recorder runs, so the case that names it must end with status 3, and the
    // last check shows its content was not replaced.
    std::ofstream(folder / "taken.csv") << "kept";
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char *says;  // on stderr, or on stdout for help and version
    } cases[] = {
        {{"--help"}, 0, "Usage: tovanek-record --channels LIST"},
        {{"--version"}, 0, "tovanek-record "},
        {{}, 2, "--channels is required"},
        {{"--channels", "Sim1/ai0", "--interval", "0"}, 2, "--interval must be from 1 to 2147483647 ms, not 0"},
        {{"--channels", "Sim1/ai0", "--min", "1,5"}, 2, "--min needs a number, not \"1,5\""},
        {{"--channels", "Sim1/ai0", "--max", "-20"}, 2, "--max must be above --min"},
        {{"--channels", "Sim1/ai0", "--colour", "red"}, 2, "unknown option \"--colour\""},
        {{"--channels", "Sim1/ai0", "--output"}, 2, "--output needs a value"},
        {{"--channels", "Sim7/ai0", "--duration", "1"}, 1, "unknown device \"Sim7\""},
        {{"--channels", "Sim1/ai0", "--min", "-100", "--duration", "1"}, 1, "DaqAddVoltageChannels failed"},
        {{"--channels", "Sim1/ai0", "--duration", "1", "--output", "taken.csv"}, 3, "taken.csv exists already"},
        {{"--channels", "Sim1/ai0", "--duration", "0.05", "--output", "done.csv"}, 0, "recording to done.csv"},
    };
    for (const auto &c : cases) {
        const Recorder recorder = startRecorder(folder, c.arguments);
        EXPECT_EQ(waitForExit(recorder), c.status) << c.says;
        // Both streams are joined, so a case need not say which of them carries its text.
        const std::string said = ReadWholeFile(recorder.stderrPath) + ReadWholeFile(recorder.stdoutPath);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_EQ(ReadWholeFile(folder / "taken.csv"), "kept");
}

TEST(Recorder, NumbersOutOfRangeAreRefusedBeforeAnyFileIsMade) {
    const struct {
        const char *option;
        const char *value;
        const char *says;
    } refused[] = {
        {"--interval", "1e-300", "--interval must be from 1 to 2147483647 ms, not 1e-300"},
        {"--interval", "0.5", "--interval must be from 1 to 2147483647 ms, not 0.5"},
        {"--interval", "2147483648", "--interval must be from 1 to 2147483647 ms, not 2147483648"},
        {"--interval", "-5", "--interval must be from 1 to 2147483647 ms, not -5"},
        {"--duration", "1e10", "--duration must be from 0 (until Ctrl+C or SIGTERM) to 1000000000 s, not 1e10"},
        {"--duration", "9.3e9", "--duration must be from 0 (until Ctrl+C or SIGTERM) to 1000000000 s, not 9.3e9"},
        {"--duration", "-1", "--duration must be from 0 (until Ctrl+C or SIGTERM) to 1000000000 s, not -1"},
    };
    for (const auto &c : refused) {
        // A new folder for each case, so a run.csv found in it can only come from this command
        // line.
        TempFolder folder;
        const Recorder recorder = startRecorder(folder, {"--channels", "Sim1/ai0", c.option, c.value, "--output", "run.csv"});
        EXPECT_EQ(waitForExit(recorder), 2) << c.option << " " << c.value;
        const std::string said = ReadWholeFile(recorder.stderrPath);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(folder / "run.csv")) << c.option << " " << c.value;
    }

    // The longest interval needs a read time-out past the driver's longest; it is bounded, never refused.
    TempFolder folder;
    ASSERT_EQ(run(folder, {"--channels", "Sim1/ai0", "--interval", "2147483647", "--duration", "0.01", "--output",
                           "run.csv"}), 0) << ReadWholeFile(folder / "stderr.txt");
    // The interval is almost 25 days, yet the run ends by its duration of 0.01 s: the first scan
    // is taken at the start and no second one falls due.
    EXPECT_EQ(ReadCsvFile(folder / "run.csv").rows.size(), 1u);
}

TEST(Recorder, LongestDurationRecordsUntilASignal) {
    TempFolder folder;
    const Recorder recorder =
        startRecorder(folder, {"--channels", "Sim1/ai0", "--interval", "2", "--duration", "1000000000", "--output", "run.csv"});
    // At 2 ms a scan, five rows show that the recording runs on past its start and that the huge
    // duration has not wrapped round to an early end.
    waitForRows(folder / "run.csv", 5);
    kill(recorder.pid, SIGTERM);
    EXPECT_EQ(waitForExit(recorder), 0);
    const CsvFile csv = ReadCsvFile(folder / "run.csv");
    EXPECT_GE(csv.rows.size(), 5u);
    // rfind with position 0 can match only at the start of the text, so this tests a prefix;
    // whatever follows the signal's name is left open.
    EXPECT_EQ(csv.endLine.rfind("# ended: signal SIGTERM", 0), 0u) << csv.endLine;
}

TEST(Recorder, UsageSaysWhatADurationOfZeroMeans) {
    TempFolder folder;
    ASSERT_EQ(run(folder, {"--help"}), 0);
    EXPECT_NE(ReadWholeFile(folder / "stdout.txt").find("0 records until Ctrl+C or SIGTERM"), std::string::npos);
}

TEST(Recorder, RecordsTheDriversValuesRowByRow) {
    TempFolder folder;
    ASSERT_EQ(run(folder, {"--channels", "Sim1/ai0:2, Sim2/ai7", "--interval", "5", "--duration", "0.5", "--output",
                           "run.csv"}),
              0) << ReadWholeFile(folder / "stderr.txt");
    const CsvFile csv = ReadCsvFile(folder / "run.csv");
    EXPECT_EQ(csv.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]", "A Sim1/ai2 [V]",
                                                    "A Sim2/ai7 [V]"}));
    // 0.5 s at 5 ms is about 100 scans; half of them is enough on a slow machine.
    ASSERT_GE(csv.rows.size(), 50u);
    EXPECT_EQ(csv.endLine.rfind("# ended: stopped after " + std::to_string(csv.rows.size()) + " scans", 0), 0u)
        << csv.endLine;

    // The simulated devices give the same values to every process that makes the same reads.
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    uint32_t task = 0;
    ASSERT_EQ(DaqCreateTask("", &task), 0);
    // The same channels in the same order and the same range as the recorder was given, so the
    // values of one scan line up with the columns of one row.
    ASSERT_EQ(DaqAddVoltageChannels(task, "Sim1/ai0:2, Sim2/ai7", "", DAQ_VAL_CFG_DEFAULT, -10, 10, DAQ_VAL_VOLTS,
                                    nullptr), 0);
    // Below any recorded time, so a first row at 0 s passes the strict comparison.
    double previousTime = -1;
    for (const auto &row : csv.rows) {
        double volts[4];
        int32_t read = 0;
        // One scan for each row keeps this task in step with the file: a row missing from the file
        // would shift the later comparisons by one scan.
        ASSERT_EQ(DaqReadAnalog(task, 1, 1.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, volts, 4, &read, nullptr), 0);
        ASSERT_EQ(row.size(), 5u);
        EXPECT_GT(ParseDouble(row[0]), previousTime);
        previousTime = ParseDouble(row[0]);
        // Column 0 is the time, so channel i is in column 1 + i. The tolerance is relative, for
        // digits lost in the text, with a small fixed part for values near zero: at 5 V it is
        // about 5e-8 V.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(ParseDouble(row[1 + i]), volts[i], std::fabs(volts[i]) * 1e-8 + 1e-12);
    }
    DaqClearTask(task);
}

TEST(Recorder, DriverFailureEndsTheFileWithTheDriversText) {
    TempFolder folder;
    std::ofstream(folder / "daq.toml") << "[[sim]]\nname = \"Sim1\"\nchannels = 2\n[sim.faults]\nfail_read = 6\n";
    // No duration is given, so the driver's failure is what has to end this run.
    ASSERT_EQ(run(folder, {"--channels", "Sim1/ai0:1", "--interval", "2", "--output", "run.csv"}, folder / "daq.toml"),
              1);
    const std::string said = ReadWholeFile(folder / "stderr.txt");
    EXPECT_NE(said.find("read number 6"), std::string::npos) << said;
    const CsvFile csv = ReadCsvFile(folder / "run.csv");
    // Reads 1 to 5 each give a row and read 6 fails, so the scans taken before the failure are all
    // kept.
    EXPECT_EQ(csv.rows.size(), 5u);
    EXPECT_EQ(csv.endLine.rfind("# ended: driver failure: ", 0), 0u) << csv.endLine;
    EXPECT_NE(csv.endLine.find("read number 6"), std::string::npos);
}

TEST(Recorder, InterruptAndTerminateFinishTheFileCleanly) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempFolder folder;
        const Recorder recorder = startRecorder(folder, {"--channels", "Sim1/ai0:3", "--interval", "2", "--output", "run.csv"});
        waitForRows(folder / "run.csv", 20);
        kill(recorder.pid, signal);
        EXPECT_EQ(waitForExit(recorder), 0) << ReadWholeFile(recorder.stderrPath);
        const CsvFile csv = ReadCsvFile(folder / "run.csv");
        EXPECT_GE(csv.rows.size(), 20u);
        // Every scan read before the signal is in the file, none dropped at the stop.
        const std::string ended = std::string("# ended: signal ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                  " after " + std::to_string(csv.rows.size()) + " scans";
        // The count comes from the rows found in the file: with 25 rows the line must say "after
        // 25 scans", so a scan counted but not written fails here.
        EXPECT_EQ(csv.endLine.rfind(ended, 0), 0u) << csv.endLine;
        // The file must end on a complete line, with no half-written row after the stop.
        EXPECT_EQ(csv.partialLine, "");
    }
}

TEST(Recorder, SignalEndsTheFileWhileAReadIsBlocked) {
    TempFolder folder;
    std::ofstream(folder / "daq.toml") << "[[sim]]\nname = \"Sim1\"\n[sim.faults]\nnever_answer = true\n";
    // The interval of 600000 ms is ten minutes, so an exit within the 3 s limit cannot come from
    // the next tick.
    const Recorder recorder = startRecorder(folder, {"--channels", "Sim1/ai0", "--interval", "600000", "--output",
                                                     "run.csv"}, folder / "daq.toml");
    // Waits for the header and not for rows, since a device that never answers gives none.
    const auto headerWritten = std::chrono::steady_clock::now() + 10s;
    while (ReadCsvFile(folder / "run.csv").header.empty() && std::chrono::steady_clock::now() < headerWritten) {
        std::this_thread::sleep_for(10ms);
    }
    // The first read starts at once after the header and never returns; give it time to be waiting.
    std::this_thread::sleep_for(200ms);
    kill(recorder.pid, SIGTERM);
    // Within 1 s as asked, with room for a loaded machine.
    EXPECT_EQ(waitForExit(recorder, 3s), 0) << ReadWholeFile(recorder.stderrPath);
    const CsvFile csv = ReadCsvFile(folder / "run.csv");
    EXPECT_EQ(csv.rows.size(), 0u);
    EXPECT_EQ(csv.endLine.rfind("# ended: signal SIGTERM after 0 scans", 0), 0u) << csv.endLine;
}

TEST(Recorder, KilledHardLeavesEveryWholeLineReadable) {
    TempFolder folder;
    const Recorder recorder = startRecorder(folder, {"--channels", "Sim1/ai0:7, Sim2/ai0:7", "--interval", "1",
                                                     "--output", "run.csv"});
    waitForRows(folder / "run.csv", 500);
    // The time of the 500th row, not of the newest one. at() throws if the wait ran out with fewer
    // rows, which fails the test instead of reading past the end.
    const double seenBeforeKill = ParseDouble(ReadCsvFile(folder / "run.csv").rows.at(499).at(0));
    std::this_thread::sleep_for(1500ms);
    kill(recorder.pid, SIGKILL);
    // -1 stands for an end by a signal, as SIGKILL leaves no exit status.
    EXPECT_EQ(waitForExit(recorder), -1);
    const CsvFile csv = ReadCsvFile(folder / "run.csv");
    // The time and two devices with eight channels each: 1 + 8 + 8.
    ASSERT_EQ(csv.header.size(), 17u);
    // Rows reach the file within a second, so the rows of the last 1.5 s cannot all be missing.
    ASSERT_GE(csv.rows.size(), 500u);
    EXPECT_GT(ParseDouble(csv.rows.back().at(0)), seenBeforeKill + 0.5);
    // A killed recorder cannot write its closing line, so a reader has to do without one.
    EXPECT_EQ(csv.endLine, "");
    double previousTime = -1;
    for (const auto &row : csv.rows) {
        // Each row parsed as whole must have all 17 cells, even the last one before the kill.
        ASSERT_EQ(row.size(), 17u);
        for (const auto &cell : row) ASSERT_FALSE(std::isnan(ParseDouble(cell))) << cell;
        EXPECT_GT(ParseDouble(row[0]), previousTime);
        previousTime = ParseDouble(row[0]);
    }
}

TEST(Recorder, WritesToStandardOutput) {
    TempFolder folder;
    ASSERT_EQ(run(folder, {"--channels", "Sim1/ai0", "--interval", "5", "--duration", "0.1", "--output", "-"}), 0);
    // The "-" sends the recording to standard output, which startRecorder has directed into this
    // file.
    const CsvFile csv = ReadCsvFile(folder / "stdout.txt");
    EXPECT_EQ(csv.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]"}));
    EXPECT_GE(csv.rows.size(), 10u);
    EXPECT_EQ(csv.endLine.rfind("# ended: stopped", 0), 0u);
    // Standard error stays empty on a good run to standard output.
    EXPECT_EQ(ReadWholeFile(folder / "stderr.txt"), "");
}

}  // namespace
