// The program end to end on the simulated devices: Start, live traces, Stop, restart, close.
#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <cstdlib>

#include "acquisition_state.h"
#include "chart/strip_chart.h"
#include "control_catalogue.h"
#include "panel/panel_registry.h"
#include "program_session.h"

namespace {

using tovanek::ui::FindControlAs;
using tovanek::chart::StripChart;

// Each test drives the whole program from a callback given to ProgramSession::Run: it sets the
// panel's controls, presses its buttons, waits for points to arrive and closes the window. What
// must hold once the program has gone, the exit status and the count of open driver tasks, is
// checked after Run returns. An ASSERT that fails in the callback leaves only the callback, so
// those later checks still run.
class EndToEnd : public ::testing::Test {
protected:
    // Set before Run starts the program; the final 1 overwrites a value inherited from the shell.
    void SetUp() override { setenv("TOVANEK_DAQ_IIO", "0", 1); }
};

TEST_F(EndToEnd, DefaultsDrawOneLiveTracePerChannelStopFreezesAndRestartWorks) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 10);
        program.Press(PANEL_START);
        EXPECT_FALSE(program.StartEnabled());
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 10; }));
        EXPECT_EQ(program.TraceCount(PANEL_CHART_A), 2);
        EXPECT_EQ(program.TraceCount(PANEL_CHART_B), 3);
        // Group B may be one point behind the ten just awaited on group A.
        EXPECT_GE(program.PointsHeld(PANEL_CHART_B), 9u);
        // A missed tick leaves a gap (NaN) at its time; every point drawn is within the range.
        for (double volts : program.History(PANEL_CHART_A, 1))
            EXPECT_TRUE(std::isnan(volts) || (volts >= -10 && volts <= 10)) << volts;
        // Two channels must not be drawn from the same data.
        EXPECT_NE(program.History(PANEL_CHART_A, 0), program.History(PANEL_CHART_A, 1));

        program.Press(PANEL_STOP);
        EXPECT_TRUE(program.StartEnabled());
        EXPECT_FALSE(program.TimerEnabled());
        // Checked before Close, so it is Stop itself that has to release the tasks.
        EXPECT_EQ(OpenDriverTasks(), 0u);
        // The count is taken after Stop, and the pause gives any tick still to come the chance to
        // add a point.
        size_t frozen = program.PointsHeld(PANEL_CHART_A);
        program.Pause(100);
        EXPECT_EQ(program.PointsHeld(PANEL_CHART_A), frozen);

        // A range written from high to low: ai5, ai4 and ai3 make three traces where the first run
        // had two.
        program.SetText(PANEL_CHANNEL_A, "Sim1/ai5:3");
        program.Press(PANEL_START);
        EXPECT_EQ(program.TraceCount(PANEL_CHART_A), 3);
        EXPECT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }));
        EXPECT_TRUE(program.messages.empty());
        program.Close();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

TEST_F(EndToEnd, ClosingWhileAcquiringStopsFirstAndExitsZero) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 2; }));
        // One task for each group; Close has to release both, as Stop is not pressed here.
        EXPECT_EQ(OpenDriverTasks(), 2u);
        program.Close();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

// Group B at 50 ms beside group A at 10 ms: read on every fifth tick, its points sit at their true
// times, its legend names its channels, the panel has nothing to note, and the chart describes itself.
TEST_F(EndToEnd, GroupBSlowerThanAIsReadAtItsOwnIntervalAndNamed) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 50);
        program.Press(PANEL_START);
        // Sixty points at 10 ms let group B, read on every fifth tick, gather about twelve.
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 60; }));
        program.Press(PANEL_STOP);

        auto *chartA = FindControlAs<StripChart>(acquisitionState.panelHandle, PANEL_CHART_A);
        auto *chartB = FindControlAs<StripChart>(acquisitionState.panelHandle, PANEL_CHART_B);
        EXPECT_DOUBLE_EQ(chartB->xGain(), 0.05);
        const double secondsA = static_cast<double>(chartA->NewestIndex()) * chartA->xGain();
        const double secondsB = static_cast<double>(chartB->NewestIndex()) * chartB->xGain();
        // B's newest point may trail A's by up to one B interval: with A at index 63 (0.63 s) and
        // B at index 12 (0.60 s) the gap is 0.03 s. The 1e-9 absorbs floating-point rounding.
        EXPECT_NEAR(secondsB, secondsA, 0.05 + 1e-9);
        EXPECT_EQ(chartB->LegendNames(), (QStringList{"Sim2/ai0", "Sim2/ai1", "Sim2/ai2"}));
        EXPECT_EQ(FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_PACE_NOTE_B)->text(), "");

        // The description follows the points a few times a second: wait for the newest one.
        const QString newest = QString::number(chartB->Trace(2).Copy().back(), 'g', 4);
        EXPECT_TRUE(program.WaitFor([&] { return chartB->accessibleDescription().contains(" Sim2/ai2: " + newest); }))
            << chartB->accessibleDescription().toStdString();
        const QString description = chartB->accessibleDescription();
        // The span is points per screen times B's 0.05 s, so 200 points would read as 10 s.
        EXPECT_TRUE(description.startsWith(QString("Shows the last %1 s;").arg(chartB->pointsPerScreen() * 0.05, 0, 'g', 6)))
            << description.toStdString();
        for (const char *name : {" Sim2/ai0: ", " Sim2/ai1: ", " Sim2/ai2: "})
            EXPECT_TRUE(description.contains(name)) << name;
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

TEST_F(EndToEnd, GroupBIntervalThatIsNoMultipleOfAIsNotedOnThePanel) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 20);
        program.SetNumber(PANEL_INTERVAL_B, 50);
        program.Press(PANEL_START);
        // 50 / 20 is 2.5 ticks, which becomes 3 whole ticks, and 3 x 20 ms gives 60 ms.
        EXPECT_EQ(FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_PACE_NOTE_B)->text(),
                  "read every 3rd tick of group A: 60 ms");
        // The time axis follows the 60 ms at which B is really read, not the 50 ms entered.
        EXPECT_DOUBLE_EQ(FindControlAs<StripChart>(acquisitionState.panelHandle, PANEL_CHART_B)->xGain(), 0.06);
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
