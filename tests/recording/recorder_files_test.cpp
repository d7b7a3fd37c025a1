// Where tovanek-record puts its file without HOME, and what it says when another program cuts the file short.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <thread>
#include <unistd.h>

#include "csv_file.h"
#include "private_mount.h"
#include "recorder_process.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Starts the recorder in `folder`, with its standard error in stderr.txt; as the user `asUser` where that
// is not 0.
pid_t StartRecorder(const TempFolder &folder, const std::vector<std::string> &arguments, uid_t asUser = 0) {
    RecorderLaunch launch;
    launch.stderrPath = folder / "stderr.txt";
    launch.asUser = asUser;
    return StartRecorderIn(folder, arguments, launch);
}

TEST(RecorderFiles, WithoutHomeTheFileGoesToTheAccountsHomeFolder) {
    // The recorder runs as this same user, so the entry found here names the home folder it should
    // fall back to.
    const passwd *account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const std::string home = account->pw_dir;
    if (home == "/") GTEST_SKIP() << "the account's home folder is the root";
    // A tmpfs over the account's home keeps the real one untouched.
    PrivateMount privateHome(home, "size=1m", 0);
    if (!privateHome.Unavailable().empty()) GTEST_SKIP() << privateHome.Unavailable();
    TempFolder folder;
    // Changed in this process, because the child inherits the environment at the fork. Both
    // variables stay unset for tests that run later in the same process.
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RecorderExitWithin(StartRecorder(folder, {"--channels", "Sim1/ai0", "--duration", "0.05"})), 0);
    const std::string said = ReadWholeFile(folder / "stderr.txt");
    EXPECT_NE(said.find("recording to " + home + "/Documents/Tovanek/tovanek-"), std::string::npos) << said;
    ASSERT_TRUE(std::filesystem::is_directory(home + "/Documents/Tovanek"));
    // The tmpfs starts out empty, so the count covers just what this run made: one recording and
    // nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home + "/Documents/Tovanek"), {}), 1);
}

TEST(RecorderFiles, WithNoHomeAtAllNoFileIsMadeAndTheMessageSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the recorder as a user the account database lacks";
    // 54321 is only where the search begins; it moves up until the account database has no entry
    // for the number.
    uid_t unknown = 54321;
    while (getpwuid(unknown) != nullptr) ++unknown;
    TempFolder folder;
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // The child opens stderr.txt before it changes user, so the message can be read here even
    // though the unknown user may have no right to create files in the folder.
    EXPECT_EQ(RecorderExitWithin(StartRecorder(folder, {"--channels", "Sim1/ai0", "--duration", "0.05"}, unknown)), 3);
    const std::string said = ReadWholeFile(folder / "stderr.txt");
    EXPECT_NE(said.find("Recording not started: there is no home folder to put it in"), std::string::npos) << said;
}

TEST(RecorderFiles, AFileCutShortEndsTheRecordingWithAMessage) {
    TempFolder folder;
    const pid_t recorder = StartRecorder(
        folder, {"--channels", "Sim1/ai0:3", "--interval", "5", "--duration", "10", "--output", "run.csv"});
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Waits until the file has some length to lose; cut too early, there would be nothing for the
    // recorder to notice.
    while (ReadWholeFile(folder / "run.csv").size() < 1000 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    // This changes the length but not the write position of a descriptor the recorder holds open.
    // A later write at the old position would leave a gap that reads as zero bytes, which the last
    // check of this test looks for.
    std::filesystem::resize_file(folder / "run.csv", 0);
    // The 20 s default limit is longer than the 10 s duration, so a recorder that missed the cut
    // would end normally and show up as another status.
    EXPECT_EQ(RecorderExitWithin(recorder), 3);
    const std::string said = ReadWholeFile(folder / "stderr.txt");
    EXPECT_NE(said.find("run.csv: the file was cut short"), std::string::npos) << said;
    EXPECT_EQ(ReadWholeFile(folder / "run.csv").find('\0'), std::string::npos);
}

}  // namespace
