// Recordings end to end through the program's calls: rows read back, file names, and every way a file can fail.
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "csv_file.h"
#include "private_mount.h"
#include "recording.h"
#include "recording_file.h"
#include "recording_writer.h"
#include "temp_folder.h"

using namespace tovanek::recording;

namespace {

using namespace std::chrono_literals;

// The ranges and intervals differ between the groups, so a mix-up of A and B shows in the
// metadata. A test that hands the writer its own descriptor passes an empty folder.
RecordingSetup setupOf(uint32_t aCount, uint32_t bCount, const std::string &folder) {
    RecordingSetup setup;
    setup.format = RecordingFormat::Csv;
    setup.folder = folder;
    for (uint32_t i = 0; i < aCount; ++i) setup.a.channels.push_back("Sim1/ai" + std::to_string(i));
    for (uint32_t i = 0; i < bCount; ++i) setup.b.channels.push_back("Sim2/ai" + std::to_string(i));
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = 1;
    setup.b.minimum = -5;
    setup.b.maximum = 5;
    setup.b.intervalMs = 2;
    setup.version = "test";
    return setup;
}

// Values that need all nine digits, differ per channel and scan, and include negatives.
double valueOf(int scan, int channel) { return std::sin(scan * 0.37 + channel) * 9.87654321 + channel * 1e-4; }

// A group that was not read must leave its cell empty, not zero. Rounding to nine significant
// digits shifts a value by at most 5e-9 of its size, which the relative tolerance of 1e-8 allows.
// The added 1e-12 keeps a tolerance where the expected value is 0, as for scan 0 of channel 0.
void expectCell(const std::string &cell, bool read, double expected) {
    if (!read) {
        EXPECT_EQ(cell, "");
        return;
    }
    EXPECT_NEAR(ParseDouble(cell), expected, std::fabs(expected) * 1e-8 + 1e-12) << cell;
}

// Adds scans where B is skipped on every third and A on every fifth, as a group B with its own interval would.
void addPatternedScans(int count, uint32_t aCount, uint32_t bCount) {
    std::vector<double> a(aCount), b(bCount);
    for (int scan = 0; scan < count; ++scan) {
        for (uint32_t i = 0; i < aCount; ++i) a[i] = valueOf(scan, static_cast<int>(i));
        for (uint32_t i = 0; i < bCount; ++i) b[i] = valueOf(scan, 100 + static_cast<int>(i));
        // A null pointer marks a group as not read, while its count is still passed. Scan 2 lacks
        // B, scan 4 lacks A, and scan 14 is the first to lack both.
        RecordingAddScan(scan * 0.001 + 1e-7, scan % 5 == 4 ? nullptr : a.data(), aCount,
                         scan % 3 == 2 ? nullptr : b.data(), bCount);
    }
}

// A scan that read neither group makes no row.
void expectPatternedRows(const CsvFile &csv, int count, uint32_t aCount, uint32_t bCount) {
    size_t rowIndex = 0;
    for (int scan = 0; scan < count; ++scan) {
        // These conditions must mirror those in addPatternedScans, or rows and scans drift apart.
        // Both groups are missing at scans 14, 29 and so on, so 20 scans make 19 rows and 2000
        // scans make 1867.
        const bool aRead = scan % 5 != 4, bRead = scan % 3 != 2;
        if (!aRead && !bRead) continue;
        // Checked before the row is indexed, since a file with too few rows would otherwise be
        // read past its end. A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_LT(rowIndex, csv.rows.size());
        const auto &row = csv.rows[rowIndex++];
        ASSERT_EQ(row.size(), 1 + aCount + bCount) << "row " << scan;
        EXPECT_NEAR(ParseDouble(row[0]), scan * 0.001, 1e-6);
        for (uint32_t i = 0; i < aCount; ++i) expectCell(row[1 + i], aRead, valueOf(scan, static_cast<int>(i)));
        for (uint32_t i = 0; i < bCount; ++i)
            expectCell(row[1 + aCount + i], bRead, valueOf(scan, 100 + static_cast<int>(i)));
    }
    // The loop finds missing rows; this finds surplus ones, which it would never look at.
    EXPECT_EQ(rowIndex, csv.rows.size());
}

// Taking a message removes it from the queue, so a second call returns only what was reported in
// between. Tests compare the whole list to prove that a failure was reported once.
std::vector<std::string> takeMessages() {
    std::vector<std::string> messages;
    std::string message;
    while (RecordingTakeMessage(message)) messages.push_back(message);
    return messages;
}

// Keeps adding scans, as ticks would, until the recording stops by itself or `limit` passes.
bool addUntilStopped(std::chrono::steady_clock::duration limit, uint32_t width = 4) {
    // `width` must equal the number of channels in group A, as a scan of another size is itself an
    // error that stops the recording.
    const std::vector<double> values(width, 1.23456789);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 50; ++i) RecordingAddScan(0.5, values.data(), width, nullptr, 0);
        // The status is read instead of taking the message, so the message stays queued for the
        // test to count with takeMessages.
        if (!RecordingStatus().message.empty()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(Recording, ReadsBackRowByRowAsAdded) {
    TempFolder folder;
    ASSERT_TRUE(RecordingBegin(setupOf(3, 2, folder.Path())));
    addPatternedScans(2000, 3, 2);
    // The recording is ended before the file is examined, so that the size, the rows and the end
    // line compared below are final.
    RecordingEnd("stopped");
    const RecordingState status = RecordingStatus();
    EXPECT_FALSE(status.recording);
    EXPECT_EQ(status.bytesWritten, std::filesystem::file_size(status.path));
    EXPECT_TRUE(status.message.empty());

    const CsvFile csv = ReadCsvFile(status.path);
    ASSERT_EQ(csv.metadata.size(), 5u);
    EXPECT_EQ(csv.header, (std::vector<std::string>{"time [s]", "A Sim1/ai0 [V]", "A Sim1/ai1 [V]", "A Sim1/ai2 [V]",
                                                    "B Sim2/ai0 [V]", "B Sim2/ai1 [V]"}));
    expectPatternedRows(csv, 2000, 3, 2);
    EXPECT_EQ(csv.endLine, "# ended: stopped");
    EXPECT_EQ(csv.partialLine, "");
    EXPECT_TRUE(takeMessages().empty());
}

TEST(Recording, WritesDecimalPointsUnderAGermanLocale) {
    // The locale is made here where the system lacks it, from the locales package's sources.
    TempFolder locales;
    // setlocale returns null when the system does not have the locale; only then is one built in
    // the temporary folder.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        const std::string make = "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8") + " 2>/dev/null";
        // localedef can exit with a nonzero status for mere warnings although it wrote the locale,
        // so the test is skipped only if the output is missing as well.
        if (std::system(make.c_str()) != 0 && !std::filesystem::exists(locales / "de_DE.UTF-8")) {
            GTEST_SKIP() << "de_DE.UTF-8 is not installed and localedef cannot make it (package locales)";
        }
        // glibc looks for locales in LOCPATH, so the setlocale call below can find the one just
        // made.
        setenv("LOCPATH", locales.Path().c_str(), 1);
    }
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The C++ global locale is set besides the C one, so that streams created from now on use the
    // decimal comma too, not just the printf family.
    std::locale::global(std::locale("de_DE.UTF-8"));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Without this proof the test could pass under a locale that writes a point anyway, and would
    // show nothing.
    ASSERT_STREQ(probe, "1,5") << "the locale is not in effect";

    TempFolder folder;
    ASSERT_TRUE(RecordingBegin(setupOf(2, 1, folder.Path())));
    addPatternedScans(20, 2, 1);
    RecordingEnd("stopped");
    // The locale is put back before the file is read, so the parsing below and the tests that
    // follow do not run with a decimal comma. LOCPATH goes too, as it points into a folder that is
    // removed at the end of the test.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");

    const CsvFile csv = ReadCsvFile(RecordingStatus().path);
    expectPatternedRows(csv, 20, 2, 1);
    EXPECT_NE(csv.metadata[2].find("range -10 V to 10 V; interval 1 ms"), std::string::npos);
}

TEST(RecordingFile, NeverReplacesAFileAndNumbersTheNext) {
    TempFolder folder;
    const std::string nested = folder / "made/on/demand";
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026 and give the
    // name part 20261216.
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 16;
    time.tm_hour = 15;
    time.tm_min = 30;
    time.tm_sec = 12;
    std::filesystem::create_directories(nested);
    // This file takes the plain name for that second. Its content is checked at the end to show
    // that nothing truncated or replaced it.
    std::ofstream(nested + "/tovanek-20261216-153012.csv") << "kept";
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        CreatedFile file = CreateRecordingFile(nested, time);
        ASSERT_GE(file.fd, 0) << file.error;
        close(file.fd);
        made.push_back(std::filesystem::path(file.path).filename());
    }
    // Both calls get the same time. The plain name is taken, so the first gets -2, and the second
    // finds that one taken and gets -3.
    EXPECT_EQ(made, (std::vector<std::string>{"tovanek-20261216-153012-2.csv", "tovanek-20261216-153012-3.csv"}));
    EXPECT_EQ(ReadWholeFile(nested + "/tovanek-20261216-153012.csv"), "kept");
    // A name chosen by the caller is not numbered: an existing file makes the call fail with a
    // negative descriptor and a reason.
    const CreatedFile named = CreateNamedFile(nested + "/tovanek-20261216-153012.csv");
    EXPECT_LT(named.fd, 0);
    EXPECT_NE(named.error.find("exists already"), std::string::npos);
}

TEST(RecordingFile, DefaultFolderFollowsTheUserDirsFile) {
    TempFolder home;
    std::filesystem::create_directories(home / "config");
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // The last two cases fall back to Documents below HOME: one entry names the home folder
    // itself, the other is not an absolute path.
    const struct {
        const char *userDirs;  // null: no file
        std::string folder;
    } cases[] = {
        {nullptr, home / "Documents/Tovanek"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente/Tovanek"},
        {"# comment\nXDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/srv/papers/Tovanek"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home / "Documents/Tovanek"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", home / "Documents/Tovanek"},
    };
    for (const auto &c : cases) {
        // Removes what the previous case wrote, so that the case with a null `userDirs` really
        // runs without a file. Removing a file that is not there is no error.
        std::filesystem::remove(home / "config/user-dirs.dirs");
        if (c.userDirs != nullptr) std::ofstream(home / "config/user-dirs.dirs") << c.userDirs;
        EXPECT_EQ(DefaultRecordingFolder(), c.folder) << (c.userDirs ? c.userDirs : "no file");
    }
    unsetenv("XDG_CONFIG_HOME");
}

// An unset or relative HOME must not put recordings at the file system's root.
TEST(RecordingFile, WithoutAUsableHomeTheAccountsHomeFolderIsUsed) {
    // The account database gives the home folder independently of HOME, which the loop makes
    // unusable.
    const passwd *account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // An empty configuration folder keeps the user's own user-dirs file from deciding the result.
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // The cast gives all the list's elements one type; a bare nullptr beside string literals would
    // leave the loop's list without a deducible type.
    for (const char *home : {static_cast<const char *>(nullptr), "", "relative/home"}) {
        if (home != nullptr)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(DefaultRecordingFolder(), std::string(account->pw_dir) + "/Documents/Tovanek")
            << (home ? home : "unset");
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST(RecordingFailure, QueueFullStopsOnceAndAddsNeverBlock) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    MessageQueue messages;
    RecordingSetup setup = setupOf(256, 0, "");
    // A short queue fills soon after the pipe does. A CSV row of 256 such values takes about 3 KB,
    // so a Linux pipe of the usual 64 KiB holds some twenty rows.
    setup.queueScans = 8;
    RecordingWriter writer(pipeEnds[1], "the pipe", setup, std::chrono::system_clock::now(), messages);
    // Nobody reads the pipe, so the writer blocks on it and the queue fills behind it.
    const std::vector<double> values(256, -1.23456789);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!writer.Failed() && std::chrono::steady_clock::now() < end) writer.Add(0.1, values.data(), 256, nullptr, 0);
    // The writer has failed by now and still nobody reads the pipe, so an Add that waited for room
    // would hang the test here.
    for (int i = 0; i < 1000; ++i) writer.Add(0.2, values.data(), 256, nullptr, 0);
    // A write blocked on a full pipe returns once the read end is closed. This must come before
    // Finish, which would otherwise meet a writer that is still stuck.
    close(pipeEnds[0]);
    writer.Finish("stopped");
    EXPECT_TRUE(writer.Failed());
    std::string message;
    ASSERT_TRUE(messages.Take(message));
    EXPECT_NE(message.find("the pipe: the disk could not keep up"), std::string::npos) << message;
    // The broken pipe after the overflow must not add a second message; the first cause is the one
    // reported.
    EXPECT_FALSE(messages.Take(message)) << message;
}

TEST(RecordingFailure, DeletedFileStopsWithOneMessageKeepingAddsGoing) {
    TempFolder folder;
    ASSERT_TRUE(RecordingBegin(setupOf(4, 0, folder.Path())));
    const std::string path = RecordingStatus().path;
    // On Linux, writes to an unlinked file still succeed through the open descriptor, so this
    // failure does not show up as a write error.
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_TRUE(addUntilStopped(5s));
    const RecordingState status = RecordingStatus();
    EXPECT_FALSE(status.recording);
    EXPECT_NE(status.message.find(path + ": the file was deleted. Nothing of it is kept."), std::string::npos)
        << status.message;
    // Scans added after the stop, and the RecordingEnd that follows, must neither report again nor
    // change the message; the list below must hold exactly the one from the status.
    addUntilStopped(50ms);
    RecordingEnd("stopped");
    EXPECT_EQ(takeMessages(), std::vector<std::string>{status.message});
}

// Writing on at the old length would fill the cut with NUL bytes; the file is left as it was cut.
TEST(RecordingFailure, FileCutShortStopsWithAMessageAndIsLeftAsItWasCut) {
    TempFolder folder;
    ASSERT_TRUE(RecordingBegin(setupOf(4, 0, folder.Path())));
    const std::string path = RecordingStatus().path;
    const std::vector<double> values(4, 1.5);
    const auto end = std::chrono::steady_clock::now() + 5s;
    // Waits until at least 1000 bytes are written, so that cutting at 10 removes written data and
    // leaves the file shorter than the writer expects.
    while (RecordingStatus().bytesWritten < 1000 && std::chrono::steady_clock::now() < end) {
        RecordingAddScan(0.5, values.data(), 4, nullptr, 0);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(truncate(path.c_str(), 10), 0);
    EXPECT_TRUE(addUntilStopped(5s));
    RecordingEnd("stopped");
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path + ": the file was cut short"), std::string::npos) << messages[0];
    // These are the first ten bytes of the file. Anything more, even an end line, would mean that
    // it was written to after the cut.
    EXPECT_EQ(ReadWholeFile(path), "# Tovanek ");
}

TEST(RecordingFailure, MismatchedScanStopsWithAMessage) {
    TempFolder folder;
    ASSERT_TRUE(RecordingBegin(setupOf(4, 0, folder.Path())));
    const double values[3] = {1, 2, 3};
    // Three values for four channels. The scan is refused as a whole, and the same reason must
    // reach both the message and the file's end line.
    RecordingAddScan(0.0, values, 3, nullptr, 0);
    RecordingEnd("stopped");
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("as many values as its group has channels"), std::string::npos);
    EXPECT_EQ(ReadCsvFile(RecordingStatus().path).endLine,
              "# ended: recording error: a scan did not have as many values as its group has channels");
}

TEST(RecordingFailure, UnwritableFolderIsOneMessageAndNoRecording) {
    TempFolder folder;
    const std::string locked = folder / "locked";
    std::filesystem::create_directories(locked);
    // Declared outside the branch so that the mount object lives until the test ends, not just
    // until the branch does.
    std::unique_ptr<PrivateMount> readOnly;
    if (geteuid() == 0) {
        // Permissions do not stop root; a read-only file system does.
        readOnly = std::make_unique<PrivateMount>(locked, "size=64k", MS_RDONLY);
        if (!readOnly->Unavailable().empty()) GTEST_SKIP() << readOnly->Unavailable();
    } else {
        chmod(locked.c_str(), 0555);
    }
    // The recording folder lies below the locked one and does not exist, so Begin already fails at
    // creating it, before any file is opened.
    EXPECT_FALSE(RecordingBegin(setupOf(4, 0, locked + "/Tovanek")));
    const double values[4] = {};
    // Adding scans with no recording running must do nothing: a hundred of them may not add to the
    // one message from Begin.
    for (int i = 0; i < 100; ++i) RecordingAddScan(0.1, values, 4, nullptr, 0);
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot create the folder " + locked + "/Tovanek"), std::string::npos) << messages[0];
    EXPECT_FALSE(RecordingStatus().recording);
}

TEST(RecordingFailure, DiskFullKeepsWholeRowsAndSaysSo) {
    TempFolder folder;
    // A row of 16 values takes about 180 bytes, so 64 KiB fills after a few hundred rows: quickly,
    // yet well above the 100 rows demanded below.
    PrivateMount small(folder.Path(), "size=64k", 0);
    if (!small.Unavailable().empty()) GTEST_SKIP() << small.Unavailable();
    ASSERT_TRUE(RecordingBegin(setupOf(16, 0, folder.Path())));
    const std::string path = RecordingStatus().path;
    EXPECT_TRUE(addUntilStopped(10s, 16));
    RecordingEnd("stopped");
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path + ": the disk is full"), std::string::npos) << messages[0];

    const CsvFile csv = ReadCsvFile(path);
    EXPECT_GT(csv.rows.size(), 100u);
    // The time and 16 values make 17 cells. The last cell is compared in full because a row cut
    // off in the middle would lose or shorten it first.
    for (const auto &row : csv.rows) {
        ASSERT_EQ(row.size(), 17u);
        EXPECT_EQ(row[16], "1.23456789");
    }
    EXPECT_EQ(csv.partialLine, "");
}

}  // namespace
