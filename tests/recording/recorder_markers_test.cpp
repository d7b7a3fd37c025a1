// tovanek-record's markers from standard input: a pipe's lines land in either format at the time they
// came, and an input that is closed, empty or a terminal of a background recorder never stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "recorder_process.h"
#include "recording_reader.h"
#include "temp_folder.h"

using namespace tovanek::recording;
using namespace std::chrono_literals;

namespace {

// What the recorder's standard input is.
enum class Input { Pipe, Closed, Empty, BackgroundTerminal };

struct Recorder {
    pid_t pid = -1;
    int writeEnd = -1;  // the pipe's or the terminal's other end, -1 for none
};

void RedirectInput(Input input, int pipeRead, int terminalSide) {
    if (input == Input::Pipe) dup2(pipeRead, STDIN_FILENO);
    if (input == Input::Closed) close(STDIN_FILENO);
    if (input == Input::Empty) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    if (input != Input::BackgroundTerminal) return;
    // A session of its own with the terminal as its controlling one, whose leader stays in the
    // foreground while the recorder runs in a process group of its own: the terminal's background.
    setsid();
    const int terminal = open(ptsname(terminalSide), O_RDWR);
    ioctl(terminal, TIOCSCTTY, 0);
    dup2(terminal, STDIN_FILENO);
    const pid_t recorder = fork();
    if (recorder > 0) {
        int status = 0;
        waitpid(recorder, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    }
    setpgid(0, 0);
}

Recorder StartRecorder(const TempFolder &folder, Input input, std::vector<std::string> arguments) {
    // A recorder that ended early shows as a failed write, not as this test killed.
    std::signal(SIGPIPE, SIG_IGN);
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) return {};
    const int terminal = input == Input::BackgroundTerminal ? posix_openpt(O_RDWR | O_NOCTTY) : -1;
    if (terminal >= 0 && (grantpt(terminal) != 0 || unlockpt(terminal) != 0)) return {};
    RecorderLaunch launch;
    launch.inChild = [&] {
        RedirectInput(input, pipeEnds[0], terminal);
        close(pipeEnds[1]);
    };
    const pid_t pid = StartRecorderIn(folder, arguments, launch);
    close(pipeEnds[0]);
    if (input != Input::Pipe) close(pipeEnds[1]);
    return {pid, input == Input::Pipe ? pipeEnds[1] : terminal};
}

void Send(const Recorder &recorder, const std::string &text) {
    ASSERT_EQ(write(recorder.writeEnd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::unique_ptr<RecordingReader> Open(const std::string &path) {
    std::string error;
    auto reader = OpenRecording(path, error);
    EXPECT_TRUE(reader) << error;
    return reader;
}

struct Pace {
    const char *file;
    std::vector<std::string> arguments;
    friend void PrintTo(const Pace &pace, std::ostream *out) { *out << pace.file; }
};

class PipedMarkers : public ::testing::TestWithParam<Pace> {};

// Lines arrive a little apart; each is timed when read, in the scans' own time, and the last one
// counts even without its line break.
TEST_P(PipedMarkers, EachLineIsAMarkerTimedWhenItCame) {
    TempFolder folder;
    std::vector<std::string> arguments{"--channels", "Sim1/ai0:1", "--duration", "1.5", "--output", GetParam().file};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Recorder recorder = StartRecorder(folder, Input::Pipe, arguments);
    ASSERT_GT(recorder.pid, 0);
    std::this_thread::sleep_for(200ms);
    Send(recorder, "valve open\n");
    std::this_thread::sleep_for(500ms);
    Send(recorder, "pump, \"two\"\r\n\nlast");
    close(recorder.writeEnd);
    ASSERT_EQ(RecorderExitWithin(recorder.pid), 0);

    const auto reader = Open(folder / GetParam().file);
    ASSERT_TRUE(reader);
    const std::vector<Marker> &markers = reader->Info().markers;
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].text, "valve open");
    EXPECT_EQ(markers[1].text, "pump, \"two\"");
    EXPECT_EQ(markers[2].text, "");
    EXPECT_EQ(markers[3].text, "last");
    EXPECT_GT(markers[0].seconds, 0.05);
    EXPECT_LT(markers[0].seconds, 0.5);
    EXPECT_GT(markers[1].seconds - markers[0].seconds, 0.3);
    EXPECT_LT(markers[3].seconds, 1.5);
    EXPECT_GE(reader->SampleCount(0), 1u);
}

INSTANTIATE_TEST_SUITE_P(BinaryCsvAndClocked, PipedMarkers,
                         ::testing::Values(Pace{"run.tvk", {"--interval", "50"}}, Pace{"run.csv", {"--interval", "50"}},
                                           // A long interval: a line does not wait for the next tick.
                                           Pace{"slow.tvk", {"--interval", "1000"}},
                                           Pace{"clocked.tvk", {"--rate", "1000"}}),
                         [](const auto &info) {
                             std::string name = info.param.file;
                             return name.replace(name.find('.'), 1, "_");
                         });

TEST(RecorderInput, ClosedEmptyOrABackgroundTerminalLeavesTheRecordingWhole) {
    for (const Input input : {Input::Closed, Input::Empty, Input::BackgroundTerminal}) {
        SCOPED_TRACE(static_cast<int>(input));
        TempFolder folder;
        const Recorder recorder = StartRecorder(
            folder, input, {"--channels", "Sim1/ai0", "--interval", "20", "--duration", "0.5", "--output", "run.tvk"});
        ASSERT_GT(recorder.pid, 0);
        // Typed at the terminal while the recorder runs in its background: neither read nor a reason to stop.
        if (input == Input::BackgroundTerminal) Send(recorder, "typed\n");
        ASSERT_EQ(RecorderExitWithin(recorder.pid), 0);
        if (recorder.writeEnd >= 0) close(recorder.writeEnd);
        const auto reader = Open(folder / "run.tvk");
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->Info().markers.empty());
        // Whole: it ran to its duration and holds every scan it says it took; how many a loaded machine
        // lets it take in half a second is not this test's business.
        EXPECT_GE(reader->SampleCount(0), 1u);
        const std::string scans = "stopped after " + std::to_string(reader->SampleCount(0)) + " scans";
        EXPECT_NE(reader->Info().ended.find(scans), std::string::npos) << reader->Info().ended;
    }
}

}  // namespace
