// The program end to end on the simulated devices: Start, live traces, Stop, restart, close.
#include <gtest/gtest.h>

#include <cstdlib>

#include "control_catalogue.h"
#include "program_session.h"

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { setenv("TOVANEK_DAQ_IIO", "0", 1); }
};

TEST_F(EndToEnd, DefaultsDrawOneLiveTracePerChannelStopFreezesAndRestartWorks) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_START);
        EXPECT_FALSE(program.StartEnabled());
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 10; }));
        EXPECT_EQ(program.TraceCount(PANEL_CHART_A), 2);
        EXPECT_EQ(program.TraceCount(PANEL_CHART_B), 3);
        EXPECT_GE(program.PointsHeld(PANEL_CHART_B), 9u);
        for (double volts : program.History(PANEL_CHART_A, 1)) EXPECT_TRUE(volts >= -10 && volts <= 10) << volts;
        EXPECT_NE(program.History(PANEL_CHART_A, 0), program.History(PANEL_CHART_A, 1));

        program.Press(PANEL_STOP);
        EXPECT_TRUE(program.StartEnabled());
        EXPECT_FALSE(program.TimerEnabled());
        EXPECT_EQ(OpenDriverTasks(), 0u);
        size_t frozen = program.PointsHeld(PANEL_CHART_A);
        program.Pause(100);
        EXPECT_EQ(program.PointsHeld(PANEL_CHART_A), frozen);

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
        EXPECT_EQ(OpenDriverTasks(), 2u);
        program.Close();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

TEST_F(EndToEnd, GroupBIsSampledAtGroupAsInterval) {
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 1000);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 20; }));
        EXPECT_NEAR(static_cast<double>(program.PointsHeld(PANEL_CHART_B)),
                    static_cast<double>(program.PointsHeld(PANEL_CHART_A)), 1.0);
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
