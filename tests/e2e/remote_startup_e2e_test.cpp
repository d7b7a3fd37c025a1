// The real program with remote machines that hang or refuse: the window is up at once, a Start naming
// such a machine says it is connecting without waiting for it, then why it failed, and closing is prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "daq.h"
#include "loopback_peers.h"
#include "panel/panel_registry.h"
#include "program_session.h"

namespace {

using Clock = std::chrono::steady_clock;
// Less than the probe and network time-outs the driver gives a machine that never answers.
constexpr auto kWellBeforeGivingUp = std::chrono::seconds(3);
constexpr size_t kStatesSize = 4096;
using tovanek::daq::test::HungPeer;
using tovanek::daq::test::refusingUri;

std::string MachineStates() {
    char states[kStatesSize] = "";
    return DaqGetMachineStates(states, sizeof states) >= 0 ? states : "";
}

std::string ConnectionStatus() {
    return tovanek::ui::FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_CONNECT_STATUS)->text().toStdString();
}

TEST(RemoteStartUp, TheWindowIsUpAtOnceAndAStartNamingAHungMachineWaitsThenSaysWhy) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    unsetenv("TOVANEK_DAQ_IIO");
    UseDriverConfiguration("[iio]\nlocal = false\n[[iio.remote]]\nname = \"bench2\"\nuri = \"" + hung.uri() +
                           "\"\n[[iio.remote]]\nname = \"bench3\"\nuri = \"" + refusingUri() + "\"\n");
    std::string statesWhenUp;
    Clock::duration pressTook{};
    Clock::time_point closed;
    std::string waitingText;
    const int status = ProgramSession::Run([&](ProgramSession &program) {
        statesWhenUp = MachineStates();
        EXPECT_TRUE(QApplication::activeWindow() != nullptr || !QApplication::topLevelWidgets().isEmpty());
        program.SetText(PANEL_CHANNEL_A, "bench2.ads1015/ai0");
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        const auto pressed = Clock::now();
        program.Press(PANEL_START);
        pressTook = Clock::now() - pressed;
        waitingText = ConnectionStatus();
        EXPECT_FALSE(program.TimerEnabled());
        EXPECT_EQ(OpenDriverTasks(), 0u);
        // The machine's first connection ends unanswered; only then does the usual box come.
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 20000));
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_EQ(program.messages.front().title, "DAQ Error");
        EXPECT_NE(program.messages.front().text.find("bench2: not answering after"), std::string::npos)
            << program.messages.front().text;
        EXPECT_EQ(program.messages.front().openTasks, 0u);
        EXPECT_TRUE(program.messages.front().startEnabled);
        EXPECT_EQ(ConnectionStatus(), "");
        closed = Clock::now();
        program.Close();
    });
    // The window's coming up is bounded by the hung machine's own state, not by a time that a loaded
    // sanitizer run can exceed; how fast it comes up is a benchmark's business. The other times are
    // bounded only against that machine's give-up time, several seconds.
    EXPECT_EQ(status, 0);
    EXPECT_NE(statesWhenUp.find("bench2: still connecting"), std::string::npos) << statesWhenUp;
    EXPECT_EQ(waitingText, "connecting to bench2\xE2\x80\xA6");
    EXPECT_LT(pressTook, kWellBeforeGivingUp) << "Start must not wait for the machine";
    EXPECT_LT(Clock::now() - closed, kWellBeforeGivingUp);
}

}  // namespace
