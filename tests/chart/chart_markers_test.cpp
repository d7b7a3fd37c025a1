// Markers on a chart: drawn and told at their time live, held and scrolled back, kept in time order, placed by a
// schedule's clock, and the "Markers" list that jumps every followed chart to one.
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "chart/marker_list.h"
#include "chart/marker_painter.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::ChartMarker;
using tovanek::chart::MarkerColour;
using tovanek::chart::MarkerList;
using tovanek::chart::PointSlot;
using tovanek::chart::StripChart;

namespace {

class ChartMarkers : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart->setPointsPerScreen(100);
        chart->setXGain(0.1);
        Show();
    }
    void AppendFlat(int count) { Append(std::vector<double>(static_cast<size_t>(count), 0.0)); }
    // Pixels of the marker's colour in the plot column that shows point `index`, as the chart paints now.
    int MarkerInkAt(double index) {
        const QImage plot = PlotPixels();
        const int column = static_cast<int>(std::lround(viewport().Visible().Map(plot.width()).ColumnOf(index)));
        if (column < 0 || column >= plot.width()) return 0;
        int ink = 0;
        for (int y = 0; y < plot.height(); ++y) ink += plot.pixelColor(column, y) == MarkerColour();
        return ink;
    }
    int PlotHeight() { return viewport().Axes().plot.height(); }
};

TEST_F(ChartMarkers, AMarkerIsDrawnAtItsTimeLiveHeldAndScrolledBack) {
    AppendFlat(300);
    chart->AddMarker({25.0, "valve open"});
    EXPECT_GT(MarkerInkAt(250), PlotHeight() / 2) << "live";
    EXPECT_TRUE(chart->accessibleDescription().contains("Markers shown: 25.000 s  valve open."))
        << chart->accessibleDescription().toStdString();

    QTest::keyClick(chart.get(), Qt::Key_Space);
    ASSERT_TRUE(viewport().View().IsPaused());
    AppendFlat(50);
    EXPECT_GT(MarkerInkAt(250), PlotHeight() / 2) << "held while points arrive";

    chart->AddMarker({5.0, ""});
    QTest::keyClick(chart.get(), Qt::Key_PageUp);
    QTest::keyClick(chart.get(), Qt::Key_PageUp);
    EXPECT_GT(MarkerInkAt(50), PlotHeight() / 2) << "scrolled back";
    EXPECT_EQ(MarkerInkAt(250), 0) << "a marker outside the span is not drawn";
    // What a screen reader hears follows the view a few times a second.
    const auto told = [&] { return chart->accessibleDescription().contains("Markers shown: 5.000 s."); };
    EXPECT_TRUE(QTest::qWaitFor(told, 2000)) << chart->accessibleDescription().toStdString();
}

TEST_F(ChartMarkers, MarkersKeepTimeOrderAndANewHistoryStartsWithout) {
    QSignalSpy changed(chart.get(), &StripChart::markersChanged);
    chart->SetMarkers({{3.0, "c"}, {1.0, "a"}, {2.0, "b"}});
    chart->AddMarker({1.5, "late"});
    QStringList texts;
    for (const ChartMarker &marker : chart->Markers()) texts << marker.text;
    EXPECT_EQ(texts, (QStringList{"a", "late", "b", "c"}));
    chart->setTraceCount(3);
    EXPECT_TRUE(chart->Markers().empty());
    EXPECT_EQ(changed.count(), 3);
}

// The first slot's points sit at 0 on the axis, so a moment of the schedule lies one slot earlier there.
TEST_F(ChartMarkers, AScheduleMomentLandsBetweenThePointsOfItsSlots) {
    EXPECT_DOUBLE_EQ(chart->AxisSecondsAt(0.35), 0.35);
    for (uint64_t slot = 1; slot <= 20; ++slot) {
        const double value = 0;
        chart->Append(&value, 1, 0, 0, PointSlot{true, slot, 0.1});
    }
    EXPECT_NEAR(chart->AxisSecondsAt(0.35), 0.25, 1e-12);
}

TEST_F(ChartMarkers, ShowingAMarkerPausesTheViewCentredOnIt) {
    AppendFlat(1000);
    chart->SetMarkers({{20.0, "first"}, {60.0, "second"}});
    chart->ShowMarker(1);
    ASSERT_TRUE(viewport().View().IsPaused());
    const auto span = viewport().Visible();
    EXPECT_NEAR(span.rightIndex - (span.points - 1) / 2.0, 600, 1);
    chart->ShowMarker(7);  // not held: nothing moves
    EXPECT_EQ(viewport().Visible().rightIndex, span.rightIndex);
}

// Two charts at different paces hold the same markers on their own axes; choosing one in the list, by
// keyboard or by the list itself, centres each chart on it.
TEST(MarkerListTest, ListsTheMarkersAndJumpsEveryFollowedChart) {
    StripChart slow, fast;
    slow.setPointsPerScreen(100);
    fast.setPointsPerScreen(100);
    slow.setXGain(1.0);
    fast.setXGain(0.1);
    const std::vector<double> points(2000, 0.0);
    slow.Append(points.data(), 2000, 0, 0);
    fast.Append(points.data(), 2000, 0, 0);
    MarkerList list;
    list.Follow({&fast, &slow});
    EXPECT_EQ(list.accessibleName(), "Markers");
    for (StripChart *chart : {&fast, &slow}) {
        chart->AddMarker({50.0, "valve open"});
        chart->AddMarker({150.0, ""});
    }
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0), "50.000 s  valve open");
    EXPECT_EQ(list.itemText(1), "150.000 s");
    EXPECT_EQ(list.currentIndex(), -1);

    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::keyClick(&list, Qt::Key_Down);
    const auto centre = [](StripChart &chart) {
        const auto span = chart.Viewport().Visible();
        return (span.rightIndex - (span.points - 1) / 2.0) * chart.xGain();
    };
    ASSERT_TRUE(fast.Viewport().View().IsPaused() && slow.Viewport().View().IsPaused());
    EXPECT_NEAR(centre(fast), 50.0, 0.1);
    EXPECT_NEAR(centre(slow), 50.0, 1.0);

    list.JumpTo(1);
    EXPECT_NEAR(centre(fast), 150.0, 0.1);
    fast.setTraceCount(2);
    EXPECT_EQ(list.count(), 0) << "a new history empties the list";
}

}  // namespace
