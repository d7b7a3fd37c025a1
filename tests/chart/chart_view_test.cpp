// A chart's held view and cursors: pausing keeps the picture while points arrive, scrolling and zooming
// show the asked span on the plot and the axes, and cursors read the points held.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "chart/chart_analysis.h"
#include "chart/pause_button.h"
#include "chart/plot_image.h"
#include "chart/readout_digits.h"
#include "chart/scale_map.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::ChartCursors;
using tovanek::chart::DecimalsForReciprocal;
using tovanek::chart::PauseButton;
using tovanek::chart::ScaleMap;
using tovanek::chart::TraceLegend;
using tovanek::chart::VisibleSpan;

namespace {

const QColor kMeasureColour(255, 210, 80);

class HeldView : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart->setPointsPerScreen(100);
        chart->setXGain(0.1);  // keeps the times under a minute, labelled in plain seconds
        Show();
        button = chart->findChild<PauseButton *>();
        legend = chart->findChild<TraceLegend *>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(legend, nullptr);
    }
    void AppendPoints(int count, const std::function<double(int)> &value) {
        for (int i = 0; i < count; ++i) {
            const double point = value(static_cast<int>(chart->NewestIndex() + 1));
            chart->Append(&point, 1, 0, 0);
        }
    }
    QRect Plot() { return viewport().Axes().plot; }
    // The legend's readouts go on while paused; only the rest of the chart is held.
    QImage PlotAndAxes() {
        return chart->grab(QRect(0, 0, chart->width() - legend->width(), chart->height())).toImage();
    }
    // Pixels of row `value` inside the plot that are not background.
    int LitAt(const QImage &image, double value) {
        const QRect plot = Plot();
        const VisibleSpan span = viewport().Visible();
        const int row = plot.top() + ScaleMap{plot.width(), plot.height(), 1, span.yMinimum, span.yMaximum}.Row(value);
        int lit = 0;
        for (int x = plot.left(); x <= plot.right(); ++x)
            lit += image.pixelColor(x, row) != tovanek::chart::kPlotBackground;
        return lit;
    }
    std::vector<double> XLabelTimes() {
        std::vector<double> times;
        for (const auto &label : viewport().Axes().xLabels) times.push_back(label.text.section(' ', 0, 0).toDouble());
        return times;
    }
    // Qt Test has no wheel for widgets.
    void Wheel(int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at = Plot().center();
        QWheelEvent wheel(at, chart->mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart.get(), &wheel);
    }
    void Key(Qt::Key key) { QTest::keyClick(chart.get(), key); }
    tovanek::chart::ChartView &View() { return viewport().View(); }
    ChartCursors &Cursors() { return viewport().Cursors(); }

    PauseButton *button = nullptr;
    TraceLegend *legend = nullptr;
};

double Step(int index) { return index < 50 ? -5 : 5; }

TEST_F(HeldView, APausedPictureStaysWhileTheHistoryGrowsAndResumingShowsTheNewPoints) {
    AppendPoints(100, [](int i) { return 8 * std::sin(i * 0.2); });
    // Held on the newest half, which the history still holds after the points below.
    View().ZoomTime(viewport().Live(), 0.5, 99);
    const QImage held = PlotAndAxes();
    const int redraws = chart->fullRedraws;
    for (int frame = 0; frame < 5; ++frame) {
        AppendPoints(7, [](int i) { return 8 * std::cos(i * 0.3); });
        QTest::qWait(20);
    }
    EXPECT_EQ(chart->NewestIndex(), 134);
    EXPECT_TRUE(PlotAndAxes() == held);
    EXPECT_EQ(chart->fullRedraws, redraws);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->text(), "Paused");
    // The button hides none of the plot, held or live, and Tab goes from it through the spectrum's
    // buttons beside and below it to the legend.
    EXPECT_FALSE(button->geometry().intersects(Plot()));
    tovanek::chart::SpectrumControls &spectrum = chart->Analysis().Controls();
    EXPECT_EQ(button->nextInFocusChain(), &spectrum.SpectrumButton());
    EXPECT_EQ(spectrum.SettingsButton().nextInFocusChain(), legend);

    View().SetPaused(viewport().Live(), false);
    EXPECT_FALSE(PlotAndAxes() == held);
    EXPECT_EQ(viewport().Visible().rightIndex, 134);
    EXPECT_FALSE(button->isChecked());
}

// A screen reader's actions change the button's state without a click; the view must follow all the same.
TEST_F(HeldView, ThePauseButtonHoldsAndFreesTheViewHoweverItIsOperated) {
    AppendPoints(20, Step);
    const auto accessible = [](QWidget *widget, const QString &action) {
        QAccessible::setActive(true);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(face && face->actionInterface());
        face->actionInterface()->doAction(action);
    };
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"mouse", [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }},
        {"space key", [&] { QTest::keyClick(button, Qt::Key_Space); }},
        {"accessible toggle", [&] { accessible(button, QAccessibleActionInterface::toggleAction()); }},
        {"accessible press", [&] { accessible(button, QAccessibleActionInterface::pressAction()); }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto &[name, operate] : ways) {
            SCOPED_TRACE(name);
            const bool wasPaused = View().IsPaused();
            operate();
            EXPECT_TRUE(QTest::qWaitFor([&] { return View().IsPaused() != wasPaused; }, 1000));
            EXPECT_EQ(button->isChecked(), View().IsPaused());
        }
    }
}

// Points 0 to 49 sit at -5 V, 50 to 99 at +5 V, so the rows lit tell which points are drawn.
TEST_F(HeldView, ScrollingAndZoomingShowTheAskedSpanOnThePlotAndTheTimeAxis) {
    AppendPoints(100, Step);
    struct Case {
        const char *what;
        std::function<void()> act;
        int64_t right;
        int points;
    };
    const Case cases[] = {
        {"zoom in on the newest", [&] { View().ZoomTime(viewport().Live(), 0.5, 99); }, 99, 50},
        {"scroll back past the oldest point", [&] { View().ScrollBy(viewport().Live(), -1000); }, 49, 50},
        {"scroll forward a little", [&] { View().ScrollBy(viewport().Live(), 25); }, 74, 50},
        {"zoom out around a point", [&] { View().ZoomTime(viewport().Live(), 1.5, 60); }, 81, 75},
        {"zoom out past the history", [&] { View().ZoomTime(viewport().Live(), 10, 60); }, 99, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const VisibleSpan span = viewport().Visible();
        EXPECT_EQ(span.rightIndex, c.right);
        EXPECT_EQ(span.points, c.points);
        const std::vector<double> times = XLabelTimes();
        ASSERT_FALSE(times.empty());
        EXPECT_GE(times.front(), (c.right - c.points) * 0.1 - 1e-9);
        EXPECT_LE(times.back(), c.right * 0.1 + 1e-9);
        const QImage image = chart->grab().toImage();
        const double shareAtMinus5 = std::clamp((50.0 - (c.right - c.points)) / c.points, 0.0, 1.0);
        // One column joins the step where it falls inside the span.
        EXPECT_NEAR(LitAt(image, -5), shareAtMinus5 * Plot().width(), 0.05 * Plot().width() + 2);
    }
}

TEST_F(HeldView, AShiftDragZoomsIntoItsRectangleAndTheValueAxisFollows) {
    AppendPoints(100, Step);
    const QRect plot = Plot();
    const QPoint from(plot.left() + plot.width() / 4, plot.top() + plot.height() / 4);
    const QPoint to(plot.left() + plot.width() * 3 / 4, plot.top() + plot.height() * 3 / 4);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(chart.get(), to);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::ShiftModifier, to);
    const VisibleSpan span = viewport().Visible();
    EXPECT_TRUE(View().IsPaused());
    EXPECT_NEAR(span.points, 50, 2);
    EXPECT_NEAR(static_cast<double>(span.rightIndex), 74, 2);
    EXPECT_NEAR(span.yMinimum, -5, 0.2);
    EXPECT_NEAR(span.yMaximum, 5, 0.2);
    for (const auto &label : viewport().Axes().yLabels) {
        const double volts = label.text.section(' ', 0, 0).toDouble();
        EXPECT_TRUE(volts >= span.yMinimum - 1e-9 && volts <= span.yMaximum + 1e-9) << label.text.toStdString();
    }
    // A screen reader hears the span held, not the live one.
    const double gain = chart->xGain();
    const QString expected = QString("Paused, shows %1 s to %2 s; y axis from %3 V to %4 V.")
                                 .arg((span.rightIndex - span.points) * gain, 0, 'g', 6)
                                 .arg(span.rightIndex * gain, 0, 'g', 6)
                                 .arg(span.yMinimum, 0, 'g', 6)
                                 .arg(span.yMaximum, 0, 'g', 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->accessibleDescription().startsWith(expected); }))
        << chart->accessibleDescription().toStdString();
}

TEST_F(HeldView, EveryGestureOnALiveChartPausesItAndHomeEndUndoIt) {
    AppendPoints(100, Step);
    struct Case {
        const char *what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Ctrl+wheel", [&] { Wheel(2, Qt::ControlModifier); }},
        {"Shift+wheel", [&] { Wheel(-1, Qt::ShiftModifier); }},
        {"wheel", [&] { Wheel(1, Qt::NoModifier); }},
        {"drag", [&] {
             QTest::mousePress(chart.get(), Qt::LeftButton, {}, Plot().center());
             QTest::mouseMove(chart.get(), Plot().center() + QPoint(40, 0));
             QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, Plot().center() + QPoint(40, 0));
         }},
        {"Left", [&] { Key(Qt::Key_Left); }},
        {"plus", [&] { Key(Qt::Key_Plus); }},
        {"Up", [&] { Key(Qt::Key_Up); }},
        {"Space", [&] { Key(Qt::Key_Space); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(View().IsPaused());
        EXPECT_EQ(button->text(), "Paused");
        Key(Qt::Key_Home);
        EXPECT_TRUE(View().IsPaused());
        EXPECT_EQ(viewport().Visible().points, chart->pointsPerScreen());
        EXPECT_EQ(viewport().Visible().yMinimum, chart->yMinimum());
        Key(Qt::Key_End);
        EXPECT_FALSE(View().IsPaused());
        EXPECT_FALSE(button->isChecked());
    }
}

// A double-click arrives as a click and then the second press; the click placed cursor A first.
TEST_F(HeldView, ADoubleClickResetsTheZoomWithoutMovingCursorA) {
    AppendPoints(100, Step);
    Cursors().Place(ChartCursors::Measure::A, 20);
    View().ZoomTime(viewport().Live(), 0.25, 90);
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, Plot().center());
    QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, Plot().center());
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, Plot().center());
    EXPECT_EQ(viewport().Visible().points, 100);
    EXPECT_EQ(Cursors().Position(ChartCursors::Measure::A), 20);
}

TEST_F(HeldView, CursorsReadTheHeldPointsAndKeepTheirPointsAsTheDataScrolls) {
    AppendPoints(100, [](int i) { return i * 0.01; });
    const QRect plot = Plot();
    const int columnA = plot.width() / 5, columnB = plot.width() * 4 / 5;
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, {plot.left() + columnA, plot.center().y()});
    QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::ControlModifier, {plot.left() + columnB, plot.center().y()});
    EXPECT_FALSE(View().IsPaused());
    const int64_t a = viewport().Visible().Map(plot.width()).IndexAtPixel(columnA);
    const int64_t b = viewport().Visible().Map(plot.width()).IndexAtPixel(columnB);
    ASSERT_EQ(Cursors().Position(ChartCursors::Measure::A), a);
    ASSERT_EQ(Cursors().Position(ChartCursors::Measure::B), b);
    // Times to the 0.1 s of a point, values to the 3 decimals of a ±10 V range.
    const double seconds = (b - a) * 0.1;
    const QStringList expected{
        "Δt = " + QString::number(seconds, 'f', 1) + " s",
        "1/Δt = " + QString::number(1 / seconds, 'f', DecimalsForReciprocal(seconds, 0.1)) + " Hz",
        "Trace 1: Δv = " + QString::number((b - a) * 0.01, 'f', 3) + " V"};
    EXPECT_EQ(Cursors().MeasureLines(viewport().Contents()), expected);
    EXPECT_TRUE(chart->accessibleDescription().contains(expected.join(", ")))
        << chart->accessibleDescription().toStdString();
    EXPECT_EQ(ChartCursors::HoverLines(viewport().Contents(), 42), (QStringList{"t = 4.2 s", "Trace 1: 0.420 V"}));

    // Live, cursor A's line moves left with its point.
    const auto LineColumn = [&](const QImage &image) {
        for (int x = plot.left(); x <= plot.right(); ++x)
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                if (image.pixelColor(x, y) == kMeasureColour) return x - plot.left();
        return -1;
    };
    EXPECT_NEAR(LineColumn(chart->grab().toImage()), columnA, 1);
    AppendPoints(10, [](int) { return 0.0; });
    EXPECT_EQ(LineColumn(chart->grab().toImage()), viewport().Visible().Map(plot.width()).Column(a));
    EXPECT_EQ(Cursors().Position(ChartCursors::Measure::A), a);

    // Scrolled off the screen, the points are still held and the cursors still read them.
    AppendPoints(100, [](int) { return 0.0; });
    EXPECT_EQ(Cursors().MeasureLines(viewport().Contents()), expected);

    // By key, a cursor goes under the pointer; Escape removes both.
    // The pointer comes from elsewhere: a move to where it already is moves nothing.
    QTest::mouseMove(chart.get(), plot.center());
    QTest::mouseMove(chart.get(), {plot.left() + columnA, plot.center().y()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cursors().hoverColumn() == columnA; }));
    Key(Qt::Key_B);
    EXPECT_EQ(Cursors().Position(ChartCursors::Measure::B),
              viewport().Visible().Map(plot.width()).IndexAtPixel(columnA));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Cursors().MeasureLines(viewport().Contents()).isEmpty());
}

}  // namespace
