// A panel's chart fed from the real timer control: points at their tick's slot, frames paced between ticks.
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "timer/tick_stamp.h"
#include "timer/timer_control.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;
using tovanek::ui::TimerControl;

namespace {

constexpr int kTimedChart = 15;
constexpr int kTickingTimer = 20;

// A history as text, gaps as "-", so that a failure shows where the points went.
std::string Positions(const std::vector<double> &history) {
    std::string text;
    for (double value : history)
        text += (std::isnan(value) ? std::string("-") : std::to_string(static_cast<int>(value))) + " ";
    return text;
}

// A loaded chart is the library's own class, so its paints are counted from outside.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class ChartTicks : public GoodPanelTest {
protected:
    void SetUp() override {
        GoodPanelTest::SetUp();
        chart = FindControlAs<StripChart>(panel, kTimedChart);
        timer = FindControlAs<TimerControl>(panel, kTickingTimer);
        ASSERT_NE(chart, nullptr);
        ASSERT_NE(timer, nullptr);
    }
    // At each tick appends the point `pointAt` gives for its slot, if any, as the program's timer callback does.
    void AppendOnTicks(std::function<std::optional<double>(uint64_t slot)> pointAt) {
        QObject::connect(timer, &TimerControl::ticked, [this, pointAt] {
            const std::optional<double> point = pointAt(tovanek::ui::CurrentTick().slot);
            if (point) UiAppendChartPoints(panel, kTimedChart, &*point, 1, 0, 0, UI_VAL_DOUBLE);
        });
    }
    // Runs the timer until the chart's newest point reaches `index`.
    void TickUntil(int64_t index, int milliseconds) {
        ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 1), UI_SUCCESS);
        const bool reached = QTest::qWaitFor([&] { return chart->NewestIndex() >= index; }, milliseconds);
        ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_ENABLED, 0), UI_SUCCESS);
        ASSERT_TRUE(reached);
    }

    StripChart *chart = nullptr;
    TimerControl *timer = nullptr;
};

// Read every second tick as a slower group is: whatever ticks the machine misses, each point sits at
// (its slot - the first slot) / 2.
TEST_F(ChartTicks, EverySecondTickOfTheRealTimerAtTwiceTheInterval) {
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_INTERVAL, 0.002), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.004), UI_SUCCESS);
    AppendOnTicks([](uint64_t slot) {
        return slot % 2 == 0 ? std::optional<double>(static_cast<double>(slot)) : std::nullopt;
    });
    TickUntil(30, 2000);
    const std::vector<double> history = chart->Trace(0).Copy();
    for (size_t position = 0; position < history.size(); ++position) {
        if (std::isnan(history[position])) continue;
        EXPECT_EQ((history[position] - history[0]) / 2, static_cast<double>(position)) << Positions(history);
    }
}

// A fast timer: frames are painted between ticks, a part of the chart at a time, at most once per
// display frame, and what the window shows once the ticks stop is what a full redraw paints.
TEST_F(ChartTicks, FramesBetweenFastTicksShowWhatAFullRedrawShows) {
    UiShowPanel(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->window()));
    ASSERT_EQ(UiSetAttribute(panel, kTickingTimer, UI_ATTR_INTERVAL, 0.001), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kTimedChart, UI_ATTR_XAXIS_GAIN, 0.001), UI_SUCCESS);
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    AppendOnTicks([](uint64_t slot) { return std::optional<double>(std::sin(static_cast<double>(slot) * 0.05)); });
    QTest::qWait(50);
    const PaintCounter counter(*chart);
    QElapsedTimer ticking;
    ticking.start();
    TickUntil(1500, 5000);
    const int frames = counter.paints;
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, ticking.elapsed() / 15 + 2);
    QTest::qWait(100);
    // The legend beside the axes refreshes on a timer of its own, so only the axes are compared.
    const QRect axes(0, 0, chart->Viewport().Key().x(), chart->height());
    const QPixmap window = chart->screen()->grabWindow(chart->window()->winId());
    const QImage shown = window.copy(axes.translated(chart->mapTo(chart->window(), QPoint()))).toImage();
    ASSERT_EQ(UiSetAxisRange(panel, kTimedChart, UI_YAXIS, UI_MANUAL, -1.5, 1.5), UI_SUCCESS);
    const QImage full = chart->grab(axes).toImage();
    EXPECT_TRUE(shown.convertToFormat(full.format()) == full);
}

}  // namespace
