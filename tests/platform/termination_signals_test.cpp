// A second Ctrl+C within 2 s ends the process at once, even when its loop is stuck and cannot serve the
// first one; a single Ctrl+C, or two far apart, leave the ending to the program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "callback_recorder.h"

using namespace tovanek::test;

namespace {

struct InterruptPair {
    const char *name;
    std::chrono::milliseconds gap;
    bool endsTheProcess;
    friend void PrintTo(const InterruptPair &pair, std::ostream *out) { *out << pair.name; }
};

class SecondInterrupt : public UiTest, public ::testing::WithParamInterface<InterruptPair> {};

// A copy of this process, with the run time's handlers installed, whose loop never runs again: like a
// program stuck in a read that does not return.
pid_t StuckCopy() {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        for (;;) pause();
    }
    return child;
}

// Two signals of one kind that are both pending arrive as one, so the second Ctrl+C is sent only once the
// first has reached the handler; a loaded machine may not schedule the child for a while.
bool Pending(pid_t child, int signal) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    const unsigned long long bit = 1ULL << (signal - 1);
    for (std::string line; std::getline(status, line);)
        if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) && std::stoull(line.substr(7), nullptr, 16) & bit)
            return true;
    return false;
}

void WaitUntilDelivered(pid_t child, int signal) {
    for (int tries = 0; tries < 1000 && Pending(child, signal); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool StillRunning(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WNOHANG) == 0;
}

TEST_P(SecondInterrupt, EndsAStuckProcessOnlyWhenSoonAfterTheFirst) {
    const pid_t child = StuckCopy();
    ASSERT_GT(child, 0);
    // The copy inherits when this process last saw a Ctrl+C, perhaps in an earlier test; past the window,
    // the first one sent here counts as a first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    kill(child, SIGINT);
    WaitUntilDelivered(child, SIGINT);
    std::this_thread::sleep_for(GetParam().gap);
    EXPECT_TRUE(StillRunning(child)) << "one Ctrl+C must leave the ending to the program";
    kill(child, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (GetParam().endsTheProcess) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    } else {
        EXPECT_TRUE(StillRunning(child));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, SecondInterrupt,
                         ::testing::Values(InterruptPair{"SoonAfter", std::chrono::milliseconds(200), true},
                                           InterruptPair{"LongAfter", std::chrono::milliseconds(2300), false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
