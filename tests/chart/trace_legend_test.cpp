// The legend's live readouts and showing or hiding a trace from it, on the real chart.
#include <QAccessible>
#include <QImage>
#include <QTest>
#include <cmath>
#include <limits>

#include "chart/legend_model.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::PointSlot;
using tovanek::chart::LegendModel;
using tovanek::chart::TraceLegend;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Legend : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart->setPointsPerScreen(100);
        chart->setTraceCount(2);
        Show();
        legend = chart->findChild<TraceLegend *>();
        ASSERT_NE(legend, nullptr);
    }
    // One point per trace in slot `slot` of a schedule of one point a second.
    void AppendPair(uint64_t slot, double first, double second) {
        const double values[] = {first, second};
        chart->Append(values, 2, 0, 0, PointSlot{true, slot, 1.0});
    }
    QString EntryData(int trace, int role = Qt::DisplayRole) {
        return legend->model()->index(trace, 0).data(role).toString();
    }
    // Now, minimum, maximum and mean as the row shows them.
    QStringList Readouts(int trace) {
        return legend->model()->index(trace, 0).data(LegendModel::kReadoutsRole).toStringList();
    }
    int PixelsOf(QColor colour) {
        legend->RefreshReadouts();
        const QImage picture = PlotPixels().convertToFormat(QImage::Format_RGB32);
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) pixels += picture.pixelColor(x, y) == colour;
        return pixels;
    }

    TraceLegend *legend = nullptr;
};

TEST_F(Legend, ReadoutsCoverEveryValueSinceTheResetAndSkipGapsAndNaN) {
    AppendPair(1, 1.0, -2.0);
    AppendPair(2, 3.0, kNaN);
    AppendPair(5, -1.0, 4.0);  // slots 3 and 4 were missed: gaps in both traces, at one point per second
    ASSERT_TRUE(std::isnan(chart->Trace(0).Copy()[2]));

    const auto first = chart->Readout(0);
    EXPECT_EQ(first.latest, -1.0);
    EXPECT_EQ(first.minimum, -1.0);
    EXPECT_EQ(first.maximum, 3.0);
    EXPECT_DOUBLE_EQ(first.mean, 1.0);
    EXPECT_EQ(first.count, 3u);
    const auto second = chart->Readout(1);
    EXPECT_EQ(second.latest, 4.0);
    EXPECT_DOUBLE_EQ(second.mean, 1.0);
    EXPECT_EQ(second.count, 2u);

    legend->RefreshReadouts();
    EXPECT_EQ(Readouts(0), (QStringList{"-1.000", "-1.000", "3.000", "1.000"}));
    EXPECT_TRUE(EntryData(1, Qt::AccessibleTextRole).contains("latest 4.000 volts"));

    // The statistics run since Start, not only over what the ring still holds.
    for (uint64_t slot = 6; slot < 6 + 300; ++slot) AppendPair(slot, 0.0, 0.0);
    EXPECT_EQ(chart->Readout(0).maximum, 3.0);
    EXPECT_EQ(chart->Readout(0).count, 303u);

    chart->setTraceCount(2);
    EXPECT_EQ(chart->Readout(0).count, 0u);
    EXPECT_TRUE(std::isnan(chart->Readout(0).mean));
}

TEST_F(Legend, ReadoutsWaitForTheirTimerRatherThanFollowEveryAppend) {
    QTest::qWait(TraceLegend::kReadoutIntervalMs + 20);
    const quint64 before = legend->readoutRefreshes();
    for (uint64_t slot = 1; slot <= 200; ++slot) AppendPair(slot, 2.0, 2.0);
    EXPECT_EQ(legend->readoutRefreshes(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Readouts(0).value(0) == "2.000"; }));
    EXPECT_LE(legend->readoutRefreshes(), before + 2);
}

TEST_F(Legend, AHiddenTraceLeavesThePlotAndComesBack) {
    const QColor blue(0, 0, 255), green(0, 255, 0);
    chart->SetKeyColour(0, blue);
    chart->SetKeyColour(1, green);
    for (uint64_t slot = 1; slot <= 100; ++slot) AppendPair(slot, 5.0 * std::sin(slot / 10.0), -5.0);
    ASSERT_GT(PixelsOf(blue), 0);
    const int greenShown = PixelsOf(green);
    ASSERT_GT(greenShown, 0);

    legend->setFocus();
    legend->setCurrentIndex(legend->model()->index(0, 0));
    QTest::keyClick(legend, Qt::Key_Space);
    EXPECT_FALSE(chart->IsTraceVisible(0));
    EXPECT_EQ(PixelsOf(blue), 0);
    EXPECT_EQ(PixelsOf(green), greenShown);
    EXPECT_TRUE(EntryData(0, Qt::AccessibleTextRole).contains("hidden"));

    // Points that come while hidden are kept and drawn once shown.
    for (uint64_t slot = 101; slot <= 120; ++slot) AppendPair(slot, 1.0, -5.0);
    EXPECT_EQ(PixelsOf(blue), 0);
    QTest::keyClick(legend, Qt::Key_Return);
    EXPECT_TRUE(chart->IsTraceVisible(0));
    EXPECT_GT(PixelsOf(blue), 0);
}

TEST_F(Legend, AClickOnAnEntryTogglesItsTrace) {
    const QPoint centre = legend->visualRect(legend->model()->index(1, 0)).center();
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(chart->IsTraceVisible(1));
    EXPECT_TRUE(chart->IsTraceVisible(0));

    // A screen reader's toggle action on a row acts as the click does, each time. Rows are listed anew
    // when a trace is hidden, so the row is asked for again, as a reader does on the change.
    QAccessible::setActive(true);
    const auto firstRow = [this] { return QAccessible::queryAccessibleInterface(legend)->child(0); };
    ASSERT_NE(firstRow(), nullptr);
    ASSERT_NE(firstRow()->actionInterface(), nullptr);
    EXPECT_TRUE(firstRow()->state().checked);
    firstRow()->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !chart->IsTraceVisible(0); }));
    EXPECT_FALSE(firstRow()->state().checked);
    firstRow()->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([this] { return chart->IsTraceVisible(0); }));
    EXPECT_FALSE(chart->IsTraceVisible(1));
    QAccessible::setActive(false);

    // A new trace count starts with every trace shown.
    chart->setTraceCount(2);
    EXPECT_TRUE(chart->IsTraceVisible(1));
}

}  // namespace
