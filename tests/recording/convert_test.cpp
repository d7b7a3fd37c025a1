// tovanek-convert as a user runs it: round trips that keep every value, spans, and its exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sys/wait.h>

#include "csv_file.h"
#include "csv_format.h"
#include "recording_files.h"
#include "recording_reader.h"
#include "temp_folder.h"

using namespace tovanek::recording;

namespace {

// Runs tovanek-convert as a child process on recordings made in a temporary folder, then judges
// the files, the exit status and standard error. Convert does the running; Open and ReadGroup read
// results back through the recording reader, so a converted file is checked by its content as well
// as by its text. The tests cover the round trip between binary and CSV, spans given by time or by
// marker name, the exit statuses, and HDF5 output with and without support in the build.
struct ConvertRun {
    int status;
    std::string said;  // standard error
};

// Starts the tool inside `folder`, so that plain file names work, and waits for it. Only standard
// error is captured; what a run writes to standard output goes where the test program's own output
// goes.
ConvertRun Convert(const TempFolder &folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TOVANEK_CONVERT_PATH);
    const std::string errors = folder / "convert-stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // Mode "w" empties the file, so `said` holds the text of this run alone.
        freopen(errors.c_str(), "w", stderr);
        if (chdir(folder.Path().c_str()) != 0) _exit(126);
        std::vector<char *> argv;
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Waiting comes before the file is read, since only then has the child written all it has to
    // say.
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(errors)};
}

// Gives null after a failed EXPECT, so callers assert on the pointer before they use it.
std::unique_ptr<RecordingReader> Open(const std::string &path) {
    std::string error;
    auto reader = OpenRecording(path, error);
    EXPECT_TRUE(reader) << error;
    return reader;
}

// Reads a whole group. A failed ASSERT leaves only this helper, and the calling test goes on with
// whatever the vectors then hold.
void ReadGroup(RecordingReader &reader, size_t group, std::vector<double> &seconds, std::vector<double> &values) {
    std::string error;
    ASSERT_TRUE(reader.ReadSamples(group, 0, reader.SampleCount(group), seconds, values, error)) << error;
}

TEST(Convert, BinaryToCsvToBinaryKeepsEveryValueToNineDigitsAndEveryTimeToAMicrosecond) {
    TempFolder folder;
    WriteBytes(folder / "run.tvk", MakeBinaryRecording(5000, 3, 2, 700).bytes);
    ASSERT_EQ(Convert(folder, {"run.tvk", "run.csv"}).status, 0);
    ASSERT_EQ(Convert(folder, {"run.csv", "back.tvk"}).status, 0);
    ASSERT_EQ(Convert(folder, {"back.tvk", "back.csv"}).status, 0);
    // Once rounded to the CSV's digits, a value goes round unchanged.
    EXPECT_EQ(ReadWholeFile(folder / "back.csv"), ReadWholeFile(folder / "run.csv"));

    const auto original = Open(folder / "run.tvk");
    const auto back = Open(folder / "back.tvk");
    ASSERT_TRUE(original && back);
    EXPECT_EQ(back->Info().ended, "stopped");
    EXPECT_EQ(back->Info().started, original->Info().started);
    ASSERT_EQ(back->Info().markers.size(), 1u);
    EXPECT_EQ(back->Info().markers[0].text, original->Info().markers[0].text);
    // The marker's time has been through CSV, which has six decimals, so it may be off by half a
    // microsecond.
    EXPECT_NEAR(back->Info().markers[0].seconds, 2.5, 0.5e-6);
    for (size_t group = 0; group < 2; ++group) {
        ASSERT_EQ(back->SampleCount(group), original->SampleCount(group));
        EXPECT_EQ(back->Info().groups[group].channels.back().name, original->Info().groups[group].channels.back().name);
        std::vector<double> seconds, values, backSeconds, backValues;
        ReadGroup(*original, group, seconds, values);
        ReadGroup(*back, group, backSeconds, backValues);
        // Nine significant digits put a value off by at most 5e-9 of its size. The worst case is a
        // leading 1: near 1.0 the ninth digit is worth 1e-8, and half of that is 5e-9. A zero has
        // no tolerance and must come back as zero.
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(backValues[i], values[i], std::fabs(values[i]) * 5e-9) << "group " << group << ", value " << i;
        for (size_t i = 0; i < seconds.size(); ++i) ASSERT_NEAR(backSeconds[i], seconds[i], 0.5e-6) << i;
    }
    std::string error;
    // A binary file made from CSV must answer summary requests too, not just hold the samples.
    std::vector<MinMax> summary;
    EXPECT_TRUE(back->ReadSummary(0, 0, 1024, 5, summary, error)) << error;
}

TEST(Convert, ASpanKeepsTheScansOfBothGroupsBetweenItsTimes) {
    TempFolder folder;
    WriteBytes(folder / "run.tvk", MakeBinaryRecording(1000, 1, 1, 300).bytes);
    // Both limits lie half a millisecond off the scans, so rounding cannot decide whether an end
    // scan is in. At one scan per millisecond, 0.100 to 0.200 makes 101 rows.
    ASSERT_EQ(Convert(folder, {"--from", "0.0995", "--to", "0.2005", "run.tvk", "span.csv"}).status, 0);
    const CsvFile csv = ReadCsvFile(folder / "span.csv");
    ASSERT_EQ(csv.rows.size(), 101u);
    EXPECT_EQ(csv.rows.front()[0], "0.100000");
    EXPECT_EQ(csv.rows.back()[0], "0.200000");
    // Column 2 is group B, which is read on every third scan. Row 1 is scan 101 and has an empty
    // cell; row 2 is scan 102, a multiple of 3, and has a number.
    EXPECT_EQ(csv.rows[1][2], "");
    EXPECT_NE(csv.rows[2][2], "");
    // The name ends in .bin, so the format is given by option instead of being left to the
    // extension.
    ASSERT_EQ(Convert(folder, {"--to-format", "binary", "--from", "0.0995", "--to", "0.2005", "run.tvk", "span.bin"}).status, 0);
    const auto span = Open(folder / "span.bin");
    ASSERT_TRUE(span);
    EXPECT_EQ(span->SampleCount(0), 101u);
    // The multiples of 3 from 102 to 198 are the B scans inside the span: (198 - 102) / 3 + 1 =
    // 33.
    EXPECT_EQ(span->SampleCount(1), 33u);
}

// A CSV recording of one channel, a scan every 10 ms for a second, with markers where a bench would set them.
std::string RecordingWithNamedMarkers() {
    RecordingSetup setup = SetupWithChannels(1, 0);
    setup.format = RecordingFormat::Csv;
    std::string text = MetadataLines(setup, std::chrono::system_clock::now()) + HeaderRow(setup);
    // Both ends are included: 101 scans from 0.00 to 1.00 s, each with its own number as its
    // value.
    for (int scan = 0; scan <= 100; ++scan) {
        const double value = scan;
        AppendRow(text, scan * 0.01, &value, 1, nullptr, 0);
    }
    // The list holds the awkward cases on purpose: a name used twice, a name that reads as a
    // number, and an empty name.
    const std::pair<double, const char *> markers[] = {
        {0.2, "valve open"}, {0.5, "valve shut"}, {0.8, "valve open"}, {0.9, "0.3"}, {0.95, ""}};
    // The marker lines come after all the rows, so a reader must go by the time in each line and
    // not by its place in the file.
    for (const auto &[seconds, name] : markers) text += MarkerLine(seconds, name);
    return text + EndLine("stopped");
}

TEST(Convert, MarkerNamesChooseTheSpanAndAnUnknownNameIsAUsageError) {
    TempFolder folder;
    std::ofstream(folder / "run.csv") << RecordingWithNamedMarkers();
    // The marker "0.3" is at 0.9 s. Were it taken as a name, the span from "0.3" to "valve shut"
    // would run from 0.9 to 0.5 and be refused; as a time it begins at 0.3. In the same way "valve
    // shut" to "valve open" fails because the first "valve open", at 0.2, counts and not the one
    // at 0.8. Names must match in case.
    const struct {
        std::vector<std::string> span;
        int status;
        const char *firstRow, *lastRow, *said;
    } cases[] = {
        // The first marker of a name counts; a text that reads as a number is a time.
        {{"--from", "valve open", "--to", "valve shut"}, 0, "0.200000", "0.500000", ""},
        {{"--from", "valve shut"}, 0, "0.500000", "1.000000", ""},
        {{"--from", "0.3", "--to", "valve shut"}, 0, "0.300000", "0.500000", ""},
        {{"--to", "valve open"}, 0, "0.000000", "0.200000", ""},
        {{"--from", "pump on"}, 2, "", "", "run.csv has no marker named \"pump on\""},
        {{"--to", "Valve Shut"}, 2, "", "", "no marker named \"Valve Shut\""},
        {{"--from", "valve shut", "--to", "valve open"}, 2, "", "", "--from must not be after --to"},
        {{"--from", ""}, 2, "", "", "--from needs a time in seconds or a marker's name"},
    };
    int made = 0;
    for (const auto &c : cases) {
        // Each case gets a fresh name, because the tool does not replace a file that exists.
        // span0.csv, from the first case, is read again after the loop.
        const std::string out = "span" + std::to_string(made++) + ".csv";
        std::vector<std::string> arguments = c.span;
        arguments.insert(arguments.end(), {"run.csv", out});
        const ConvertRun run = Convert(folder, arguments);
        SCOPED_TRACE(c.span[1]);
        ASSERT_EQ(run.status, c.status) << run.said;
        EXPECT_NE(run.said.find(c.said), std::string::npos) << run.said;
        if (c.status != 0) {
            // A refused span must not leave even an empty output file.
            EXPECT_FALSE(std::ifstream(folder / out).good());
            continue;
        }
        const CsvFile csv = ReadCsvFile(folder / out);
        ASSERT_FALSE(csv.rows.empty());
        EXPECT_EQ(csv.rows.front()[0], c.firstRow);
        EXPECT_EQ(csv.rows.back()[0], c.lastRow);
    }
    // The markers of the span go with it.
    const auto span = Open(folder / "span0.csv");
    ASSERT_TRUE(span);
    // The span runs from 0.2 to 0.5 with both ends included, so the markers exactly on its limits
    // stay and those at 0.8, 0.9 and 0.95 go.
    ASSERT_EQ(span->Info().markers.size(), 2u);
    EXPECT_EQ(span->Info().markers[0].text, "valve open");
    EXPECT_EQ(span->Info().markers[1].text, "valve shut");
}

TEST(Convert, ExitStatusesTellDoneDamagedOrUnwritableAndUsage) {
    TempFolder folder;
    const MadeRecording made = MakeBinaryRecording(100, 1, 0, 50);
    WriteBytes(folder / "run.tvk", made.bytes);
    std::string damaged = made.bytes;
    // Flips one bit 20 bytes before the end of the first block. The input is then damaged inside a
    // block, not cut short, and the tool has to name the byte.
    damaged[made.blockEnds[0] - 20] ^= 1;
    WriteBytes(folder / "damaged.tvk", damaged);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool runs.
    std::ofstream(folder / "taken.csv") << "kept";
    // Status 1 means that a file could not be read or written, 2 that the command line was wrong.
    // Several usage cases share the name o.csv, which works because none of them gets as far as
    // creating it.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    } cases[] = {
        {{"run.tvk", "out.csv"}, 0, ""},
        {{"run.tvk", "-", "--to-format", "csv"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"missing.tvk", "out2.csv"}, 1, "missing.tvk: cannot be opened: No such file or directory"},
        {{"damaged.tvk", "out3.csv"}, 1, "damaged.tvk: byte "},
        {{"run.tvk", "taken.csv"}, 1, "taken.csv exists already and is not replaced"},
        {{"run.tvk", "no-folder/out.csv"}, 1, "cannot create no-folder/out.csv"},
        {{"run.tvk"}, 2, "IN and OUT are both needed"},
        {{"run.tvk", "a.csv", "b.csv"}, 2, "more than two files named"},
        {{"run.tvk", "out.dat"}, 2, "the format of out.dat is unknown"},
        {{"--to-format", "xls", "run.tvk", "o.csv"}, 2, "--to-format must be binary, csv or hdf5"},
        {{"--to-format", "binary", "run.tvk", "o.csv"}, 2, "does not match the extension"},
        {{"--from", "2", "--to", "1", "run.tvk", "o.csv"}, 2, "--from must not be after --to"},
        {{"--from", "soon", "run.tvk", "o.csv"}, 2, "--from needs a time in seconds"},
        {{"--to"}, 2, "--to needs a value"},
        {{"--fast", "run.tvk", "o.csv"}, 2, "unknown option \"--fast\""},
    };
    for (const auto &c : cases) {
        const ConvertRun run = Convert(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << run.said;
        EXPECT_NE(run.said.find(c.said), std::string::npos) << run.said;
    }
    // The refusal to replace a file is shown by its content, not just by the status.
    EXPECT_EQ(ReadWholeFile(folder / "taken.csv"), "kept");
    // A conversion that fails leaves no file behind.
    EXPECT_FALSE(std::ifstream(folder / "out3.csv").good());
}

// Where the build has HDF5, h5py checks the exports; where it has not, an HDF5 OUT is a usage error
// that says so, and nothing is made.
TEST(Convert, AnHdf5OutNeedsHdf5InTheBuild) {
    TempFolder folder;
    WriteBytes(folder / "run.tvk", MakeBinaryRecording(100, 1, 0, 50).bytes);
    // The two cases ask for HDF5 in different ways: by the extension .h5, and by option for a name
    // whose extension does not say it.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"run.tvk", "run.h5"}, {"--to-format", "hdf5", "run.tvk", "run.data"}}) {
        const ConvertRun run = Convert(folder, arguments);
        // OUT stands last in both cases, so back() is the file to look for.
        const bool made = std::ifstream(folder / arguments.back()).good();
#ifdef TOVANEK_WITH_HDF5
        EXPECT_EQ(run.status, 0) << run.said;
        EXPECT_TRUE(made);
#else
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.said.find("this build of tovanek-convert has no HDF5"), std::string::npos) << run.said;
        EXPECT_FALSE(made);
#endif
    }
}

}  // namespace
