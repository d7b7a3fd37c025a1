// The timer control: ticks only while enabled, none after a disable from inside a tick, bounded catch-up,
// and bursts of slow ticks that still let the event loop run.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <limits>
#include <vector>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "timer/tick_stamp.h"
#include "timer/timer_control.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::TimerControl;

namespace {

// Drives timer controls through the public attribute calls and compares the recorded tick
// callbacks with the control's own counts of delivered and missed ticks. Most stalls are made by
// sleeping without serving the event loop, which lets expiries pile up until ProcessEventsUntil
// runs the loop again. The panel file gives this timer an interval of 0.001 s, so a sleep of n
// milliseconds leaves about n expiries waiting.
constexpr int kTimer = 20;
constexpr int kSelfStoppingTimer = 21;

class Timer : public UiTest {};

TEST_F(Timer, TicksOnlyWhileEnabled) {
    const int panel = LoadGood();
    // At 1 ms an enabled timer would tick about 30 times here, so a count of zero is not just a
    // matter of timing.
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kTimer, UI_EVENT_TIMER_TICK), 0) << "the panel file loads the timer disabled";
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([] { return CountEvents(kTimer, UI_EVENT_TIMER_TICK) >= 5; }));
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    // The count is taken after the disable, so a tick still queued at that moment would show up in
    // the next 30 ms.
    const int ticks = CountEvents(kTimer, UI_EVENT_TIMER_TICK);
    ProcessEventsFor(30);
    EXPECT_EQ(CountEvents(kTimer, UI_EVENT_TIMER_TICK), ticks);
    EXPECT_EQ(FindControlAs<TimerControl>(panel, kTimer)->deliveredTicks(), static_cast<quint64>(ticks));
}

TEST_F(Timer, DisableInsideATickDropsTheRestOfTheBurst) {
    const int panel = LoadGood();
    ASSERT_EQ(UiSetAttribute(panel, kSelfStoppingTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    // The stall lets expiries collect, so the first burst would have more than one tick to give if
    // the disable did not end it.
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
    // 300 ms at 10 ms each makes about 30 expiries: at most 5 may be delivered, and at least 20
    // must be counted as missed.
    QThread::msleep(300);
    ASSERT_TRUE(ProcessEventsUntil([&] { return timer->deliveredTicks() > 0; }));
    EXPECT_LE(timer->deliveredTicks(), 5u);
    EXPECT_GE(timer->missedTicks(), 20u);
}

// Ticks slower than the interval, after a stall that left dozens of expiries waiting: the burst must hand
// the loop back long before it has worked through them, and every slot must stay where the schedule put it.
TEST_F(Timer, SlowTicksLeaveTheEventLoopBeforeTheBurstEnds) {
    const int panel = LoadGood();
    auto *timer = FindControlAs<TimerControl>(panel, kTimer);
    std::vector<uint64_t> tickSlots;
    int ticksWhenPostedEventArrived = -1;
    QObject::connect(timer, &TimerControl::ticked, [&] {
        tickSlots.push_back(tovanek::ui::CurrentTick().slot);
        // The call is queued during the first tick and can run only once the loop has control
        // again, so it records how many ticks came before the burst yielded.
        if (tickSlots.size() == 1)
            QMetaObject::invokeMethod(
                qApp, [&] { ticksWhenPostedEventArrived = static_cast<int>(tickSlots.size()); }, Qt::QueuedConnection);
        // Each tick takes as long as five intervals, so the backlog grows while it is being worked
        // through.
        QThread::msleep(5);
    });
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    QThread::msleep(80);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticksWhenPostedEventArrived > 0; }));
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);

    EXPECT_LT(ticksWhenPostedEventArrived, 10) << "about 80 expiries were waiting when the burst began";
    EXPECT_GE(timer->missedTicks(), 30u);
    for (size_t i = 1; i < tickSlots.size(); ++i) EXPECT_LT(tickSlots[i - 1], tickSlots[i]) << "tick " << i;
    EXPECT_EQ(tickSlots.size(), timer->deliveredTicks());
    // Every expiry is either delivered or missed, so a slot number beyond the sum of both would
    // mean that one was lost from the counts.
    EXPECT_LE(tickSlots.back(), timer->deliveredTicks() + timer->missedTicks());
    EXPECT_GE(tickSlots.front(), 20u) << "the oldest expiries are the ones given up";
}

TEST_F(Timer, TicksDuringACallbacksOwnEventLoopAreMissedNotDelivered) {
    const int panel = Load("nested_loop.ui");
    auto *timer = FindControlAs<TimerControl>(panel, kTimer);
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
    ASSERT_TRUE(ProcessEventsUntil([] { return CountEvents(kTimer, UI_EVENT_TIMER_TICK) >= 3; }));
    // The click returns only after the button's callback has left its own event loop, so the ticks
    // due in that time are already counted below.
    FindControlAs<QAbstractButton>(panel, 13)->click();
    ASSERT_EQ(UiSetAttribute(panel, kTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
    EXPECT_EQ(timer->deliveredTicks(), static_cast<quint64>(CountEvents(kTimer, UI_EVENT_TIMER_TICK)));
    EXPECT_GE(timer->missedTicks(), 10u);
}

TEST_F(Timer, VeryLongIntervalIsKept) {
    const int panel = LoadGood();
    // 3e6 s is 3,000,000,000 ms, more than the 2,147,483,647 a 32-bit int holds, so a plain
    // conversion to int milliseconds could not keep it.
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
    // The value 1.0 would be a valid interval; the refusal is about control 13, a button, which
    // has no such attribute.
    EXPECT_EQ(UiSetAttribute(panel, 13, UI_ATTR_INTERVAL, 1.0), UI_ERR_BAD_ATTRIBUTE);
}

}  // namespace
