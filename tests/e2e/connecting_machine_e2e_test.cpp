// The real program, driver and a real iiod held stopped: a Start naming the machine says it is
// connecting, the window goes on answering, and the acquisition begins once the machine answers.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>
#include <string>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "fake_sysfs.h"
#include "iiod_process.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "timer/timer_control.h"

namespace {

using tovanek::daq::test::IiodProcess;

QString StatusText() {
    return tovanek::ui::FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_CONNECT_STATUS)->text();
}

uint64_t ConnectionPolls() {
    return tovanek::ui::FindControlAs<TimerControl>(acquisitionState.panelHandle, PANEL_CONNECT_POLL)->deliveredTicks();
}

TEST(ConnectingMachineWindow, AStartWaitsOnThePanelAndBeginsWhenTheMachineAnswers) {
    SKIP_WITHOUT_FAKE_SYSFS();
    IiodProcess iiod;
    std::string error;
    ASSERT_TRUE(iiod.start(error)) << error;
    iiod.pause();
    unsetenv("TOVANEK_DAQ_IIO");
    UseDriverConfiguration(std::string("[iio]\nlocal = false\n[[iio.remote]]\nname = \"far\"\nuri = \"") +
                           IiodProcess::uri + "\"\n");
    QString waiting;
    const int status = ProgramSession::Run([&](ProgramSession &program) {
        program.SetText(PANEL_CHANNEL_A, "far.ads1015/ai0");
        program.SetNumber(PANEL_MIN_A, -4);
        program.SetNumber(PANEL_MAX_A, 4);
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        program.Press(PANEL_START);
        waiting = StatusText();
        EXPECT_FALSE(program.TimerEnabled());
        // The window keeps serving its events, the poll's ticks among them, while the machine is silent.
        const uint64_t pollsBefore = ConnectionPolls();
        EXPECT_TRUE(program.WaitFor([&] { return ConnectionPolls() > pollsBefore; }, 5000))
            << "no poll of the connection came while the machine was silent";
        EXPECT_EQ(StatusText(), waiting);
        iiod.resume();
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }, 15000))
            << StatusText().toStdString();
        EXPECT_EQ(StatusText(), "");
        EXPECT_TRUE(program.messages.empty()) << program.messages.front().text;
        program.Close();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(waiting.toStdString(), "connecting to far\xE2\x80\xA6");
}

}  // namespace
