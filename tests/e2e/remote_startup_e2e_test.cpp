// The real program with remote machines that hang or refuse: the window is up at once, a Start
// naming such a machine says which and why, and closing is prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>

#include "control_catalogue.h"
#include "loopback_peers.h"
#include "program_session.h"

namespace {

using Clock = std::chrono::steady_clock;
// Less than the probe and network time-outs the driver gives a machine that never answers.
constexpr auto kWellBeforeGivingUp = std::chrono::seconds(3);
using tovanek::daq::test::HungPeer;
using tovanek::daq::test::refusingUri;

TEST(RemoteStartUp, TheWindowIsUpAtOnceAndAStartNamingAHungMachineSaysSo) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    unsetenv("TOVANEK_DAQ_IIO");
    UseDriverConfiguration("[iio]\nlocal = false\n[[iio.remote]]\nname = \"bench2\"\nuri = \"" + hung.uri() +
                           "\"\n[[iio.remote]]\nname = \"bench3\"\nuri = \"" + refusingUri() + "\"\n");
    const auto launched = Clock::now();
    Clock::duration upAfter{};
    Clock::time_point closed;
    const int status = ProgramSession::Run([&](ProgramSession &program) {
        upAfter = Clock::now() - launched;
        EXPECT_TRUE(QApplication::activeWindow() != nullptr || !QApplication::topLevelWidgets().isEmpty());
        program.SetText(PANEL_CHANNEL_A, "bench2.ads1015/ai0");
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        const auto pressed = Clock::now();
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 5000));
        EXPECT_LT(Clock::now() - pressed, kWellBeforeGivingUp);
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_EQ(program.messages.front().title, "DAQ Error");
        EXPECT_NE(program.messages.front().text.find("bench2: still connecting"), std::string::npos)
            << program.messages.front().text;
        EXPECT_EQ(program.messages.front().openTasks, 0u);
        closed = Clock::now();
        program.Close();
    });
    // The "still connecting" above shows that start-up did not wait for the hung machine. The times
    // are bounded only against that machine's give-up time, several seconds, so that a loaded test
    // machine cannot fail them; how fast the window comes up is a benchmark's business.
    EXPECT_EQ(status, 0);
    EXPECT_LT(upAfter, kWellBeforeGivingUp);
    EXPECT_LT(Clock::now() - closed, kWellBeforeGivingUp);
}

}  // namespace
