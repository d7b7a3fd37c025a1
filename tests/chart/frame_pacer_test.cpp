// The frame pacer driven by scripted deliveries and a scripted clock: when each chart prepares and
// presents, and in what order, is the behaviour.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "chart/frame_pacer.h"

using tovanek::chart::FramePacer;
using tovanek::chart::PacedFrames;
using namespace std::chrono_literals;

namespace {

using Steps = std::vector<std::string>;

class RecordingChart : public PacedFrames {
public:
    RecordingChart(std::string name, Steps &steps) : name_(std::move(name)), steps_(steps) {}
    void PrepareFrame() override { steps_.push_back(name_ + " prepare"); }
    void PresentFrame() override { steps_.push_back(name_ + " present"); }

private:
    std::string name_;
    Steps &steps_;
};

class Pacer : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now{1h};
    Steps steps;
    RecordingChart a{"A", steps};
    RecordingChart b{"B", steps};
    FramePacer pacer{[this] { return now; }};

    void SetUp() override {
        pacer.Join(&a);
        pacer.Join(&b);
    }
    // Deliveries every `interval` for `count` wake-ups, the clock moving with them.
    void Deliver(int count, std::chrono::microseconds interval) {
        for (int wake = 0; wake < count; ++wake) {
            now += interval;
            pacer.AfterDeliveries(std::chrono::duration<double>(interval).count());
        }
    }
    // Both charts want a frame at a display frame while deliveries flow every `interval`.
    void WantBothWhileDelivering(std::chrono::microseconds interval) {
        Deliver(1, interval);
        pacer.FrameWanted(&a);
        pacer.FrameWanted(&b);
        pacer.OnFrameDue();
    }
};

TEST_F(Pacer, WithoutDeliveriesAWantedFrameIsPresentedAtTheNextDisplayFrame) {
    pacer.FrameWanted(&a);
    EXPECT_TRUE(steps.empty());
    pacer.OnFrameDue();
    EXPECT_EQ(steps, (Steps{"A present"}));
    pacer.OnFrameDue();
    EXPECT_EQ(steps, (Steps{"A present"}));
}

TEST_F(Pacer, WhileDeliveriesFlowAFrameWaitsForTheEndOfAWakeUp) {
    Deliver(1, 1ms);
    pacer.FrameWanted(&a);
    pacer.OnFrameDue();
    EXPECT_TRUE(steps.empty());
    Deliver(1, 1ms);
    EXPECT_EQ(steps, (Steps{"A prepare"}));
    Deliver(1, 1ms);
    EXPECT_EQ(steps, (Steps{"A prepare", "A present"}));
}

// Below 4 ms only one step fits between two deliveries, so the charts take turns.
TEST_F(Pacer, AtAShortIntervalOneStepIsTakenPerWakeUpRoundTheCharts) {
    WantBothWhileDelivering(1ms);
    EXPECT_TRUE(steps.empty());
    Deliver(4, 1ms);
    EXPECT_EQ(steps, (Steps{"A prepare", "B prepare", "A present", "B present"}));
}

TEST_F(Pacer, AtALongIntervalEveryDueStepIsTakenAfterOneWakeUp) {
    WantBothWhileDelivering(10ms);
    Deliver(1, 10ms);
    EXPECT_EQ(steps, (Steps{"A prepare", "B prepare", "A present", "B present"}));
}

// Once deliveries stop, nothing else would show a frame that waits for them.
TEST_F(Pacer, AWaitingFrameIsPresentedWhenDeliveriesStop) {
    Deliver(1, 1ms);
    pacer.FrameWanted(&a);
    pacer.OnFrameDue();
    Deliver(1, 1ms);
    now += 100ms;
    pacer.OnFrameDue();
    EXPECT_EQ(steps, (Steps{"A prepare", "A present"}));
}

// Points that came while a frame waited are not in its picture: they get a frame of their own.
TEST_F(Pacer, AFrameWantedWhileOneWaitsFollowsIt) {
    Deliver(1, 1ms);
    pacer.FrameWanted(&a);
    pacer.OnFrameDue();
    pacer.FrameWanted(&a);
    Deliver(2, 1ms);
    pacer.OnFrameDue();
    Deliver(2, 1ms);
    EXPECT_EQ(steps, (Steps{"A prepare", "A present", "A prepare", "A present"}));
}

TEST_F(Pacer, AChartThatLeftIsNeverStepped) {
    pacer.FrameWanted(&a);
    pacer.Leave(&a);
    pacer.OnFrameDue();
    Deliver(2, 10ms);
    EXPECT_TRUE(steps.empty());
}

}  // namespace
