// The timer control: ticks only while enabled, none after a disable from inside a tick, bounded catch-up.
#include <QAbstractButton>
#include <QThread>
#include <cmath>
#include <limits>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "timer/timer_control.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::TimerControl;

namespace {

constexpr int kTimer = 20;
constexpr int kSelfStoppingTimer = 21;

class Timer : public UiTest {};

TEST_F(Timer, TicksOnlyWhileEnabled) {
    const int panel = LoadGood();
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kTimer, UI_EVENT_TIMER_TICK), 0) << "the panel file loads the timer disabled";
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([] { return CountEvents(kTimer, UI_EVENT_TIMER_TICK) >= 5; }));
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    const int ticks = CountEvents(kTimer, UI_EVENT_TIMER_TICK);
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kTimer, UI_EVENT_TIMER_TICK), ticks);
    EXPECT_EQ(FindControlAs<TimerControl>(panel, kTimer)->deliveredTicks(), static_cast<quint64>(ticks));
}

TEST_F(Timer, DisableInsideATickDropsTheRestOfTheBurst) {
    const int panel = LoadGood();
    ASSERT_EQ(UiSetAttribute(panel, kSelfStoppingTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    QThread::msleep(30);
    ASSERT_TRUE(ProcessEventsUntil([] { return CountEvents(kSelfStoppingTimer, UI_EVENT_TIMER_TICK) > 0; }));
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kSelfStoppingTimer, UI_EVENT_TIMER_TICK), 1);
}

TEST_F(Timer, CatchUpAfterAStallIsBounded) {
    const int panel = LoadGood();
    auto *timer = FindControlAs<TimerControl>(panel, kTimer);
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_INTERVAL, 0.01), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    QThread::msleep(300);
    ASSERT_TRUE(ProcessEventsUntil([&] { return timer->deliveredTicks() > 0; }));
    EXPECT_LE(timer->deliveredTicks(), 5u);
    EXPECT_GE(timer->missedTicks(), 20u);
}

TEST_F(Timer, TicksDuringACallbacksOwnEventLoopAreMissedNotDelivered) {
    const int panel = Load("nested_loop.ui");
    auto *timer = FindControlAs<TimerControl>(panel, kTimer);
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([] { return CountEvents(kTimer, UI_EVENT_TIMER_TICK) >= 3; }));
    FindControlAs<QAbstractButton>(panel, 13)->click();
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    EXPECT_EQ(timer->deliveredTicks(), static_cast<quint64>(CountEvents(kTimer, UI_EVENT_TIMER_TICK)));
    EXPECT_GE(timer->missedTicks(), 10u);
}

TEST_F(Timer, VeryLongIntervalIsKept) {
    const int panel = LoadGood();
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_INTERVAL, 3e6), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kTimer, UI_EVENT_TIMER_TICK), 0);
    EXPECT_EQ(FindControlAs<TimerControl>(panel, kTimer)->interval(), 3e6);
}

TEST_F(Timer, InvalidIntervalsChangeNothing) {
    const int panel = LoadGood();
    for (double interval : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_INTERVAL, interval), UI_ERR_BAD_VALUE) << interval;
        EXPECT_EQ(FindControlAs<TimerControl>(panel, kTimer)->interval(), 0.001);
    }
    EXPECT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 2), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAttribute(panel, 13, UI_ATTR_INTERVAL, 1.0), UI_ERR_BAD_ATTRIBUTE);
}

}  // namespace
