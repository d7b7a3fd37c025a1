// The legend as a table: one row a trace, its colour on a swatch only, every row of 32 traces on screen in
// a chart tall enough, and a row hiding or showing its trace by mouse, keyboard and screen reader alike.
#include <QTest>
#include <cmath>

#include "chart_fixture.h"

using tovanek::chart::LegendModel;
using tovanek::chart::TraceLegend;

namespace tovanek::test {
namespace {

// Changes are made through the chart or by simulated input, then checked on the legend's side: in
// its model's roles, its rows' rectangles or the pixels it paints. The fixture takes the legend
// from the chart's viewport after the base set-up has made the chart, so set-up order matters.
// Tests that measure, grab or click show the window first; those that read only model data leave
// it hidden.
constexpr int kTraces = 32;

class LegendTable : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // The cast gives null if the key is some other widget, and the fatal check then keeps the
        // test body from running.
        legend = qobject_cast<TraceLegend *>(&viewport().Key());
        ASSERT_NE(legend, nullptr);
    }
    // The chart's first paint may come before its window is exposed, so this waits for the exposure alone.
    void ShowChart() {
        chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    }
    // Made anew at each call, because a plain model index must not be kept across a change in the
    // number of rows.
    QModelIndex Row(int trace) const { return legend->model()->index(trace, 0); }
    QVariant RowData(int trace, int role) const { return Row(trace).data(role); }
    // Row 0 stands for every row, so sums built on this hold only while rows are equally tall.
    int RowHeight() const { return legend->visualRect(Row(0)).height(); }

    TraceLegend *legend = nullptr;
};

TEST_F(LegendTable, EveryRowOfThirtyTwoTracesShowsInAChartTallEnoughForThem) {
    chart->setTraceCount(kTraces);
    ShowChart();
    // The Pause button and the column names above the rows, then one line of text and a little for each.
    const int aboveRows = legend->geometry().top() + legend->viewport()->geometry().top();
    // The viewport's top already lies below the upper frame edge, so counting the frame twice
    // leaves one frame width to spare.
    const int tall = aboveRows + kTraces * RowHeight() + 2 * legend->frameWidth();
    chart->resize(chart->width(), tall);
    ASSERT_TRUE(QTest::qWaitFor([&] { return legend->viewport()->height() >= kTraces * RowHeight(); }, 2000));
    EXPECT_LE(RowHeight(), legend->fontMetrics().height() + 4);
    // Both rectangles are in viewport coordinates, and a row cut off by even one pixel fails.
    for (int trace = 0; trace < kTraces; ++trace)
        EXPECT_TRUE(legend->viewport()->rect().contains(legend->visualRect(Row(trace)))) << "row " << trace;
}

TEST_F(LegendTable, TakesWhatItsColumnsNeedButNeverMoreThanTwoFifthsOfTheChart) {
    ShowChart();
    for (int width : {480, 640, 1600}) {
        chart->resize(width, chart->height());
        // The caps are 192, 256 and 640 pixels in whole-number arithmetic.
        EXPECT_EQ(legend->width(), std::min(legend->sizeHint().width(), width * 2 / 5)) << width;
    }
    // With the hint below 640, the widest case above is decided by the columns' need and not by
    // the cap.
    EXPECT_LT(legend->sizeHint().width(), 1600 * 2 / 5);
}

TEST_F(LegendTable, TheSwatchCarriesTheTraceColourAndTheTextThePaletteTextColour) {
    const QColor blue(0, 0, 255);
    chart->setTraceCount(2);
    chart->SetKeyColour(0, blue);
    Append({1.5, -2.5});
    ShowChart();
    EXPECT_EQ(RowData(0, Qt::DecorationRole).value<QColor>(), blue);
    EXPECT_FALSE(RowData(0, Qt::ForegroundRole).isValid());

    const QRect row = legend->visualRect(Row(0));
    // Dropping alpha lets grabbed pixels compare equal to opaque colours.
    const QImage picture = legend->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
    const QColor text = legend->palette().color(QPalette::Text);
    int bluePixels = 0, textPixels = 0, rightmostBlue = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel == blue) ++bluePixels, rightmostBlue = std::max(rightmostBlue, x);
            // Only exact matches count, so smoothed glyph edges are left out.
            textPixels += pixel == text;
        }
    EXPECT_GT(bluePixels, 9);
    // Measured from the row's left edge: a row 20 pixels high allows blue up to column 39.
    EXPECT_LT(rightmostBlue, row.height() * 2) << "blue beyond the swatch";
    EXPECT_GT(textPixels, 0);
}

TEST_F(LegendTable, AClickOrSpaceOnARowHidesItsTraceAndShowsItAgain) {
    chart->setTraceCount(kTraces);
    chart->resize(chart->width(), 900);
    ShowChart();
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->visualRect(Row(1)).center());
    EXPECT_FALSE(chart->IsTraceVisible(1));
    EXPECT_TRUE(chart->IsTraceVisible(0));
    EXPECT_TRUE(RowData(1, Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_NE(RowData(1, Qt::DecorationRole).value<QColor>(), chart->TraceColour(1));
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->visualRect(Row(1)).center());
    EXPECT_TRUE(chart->IsTraceVisible(1));
    EXPECT_EQ(RowData(1, Qt::DecorationRole).value<QColor>(), chart->TraceColour(1));

    legend->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return legend->hasFocus(); }, 2000));
    // Home then Down reaches row 1 wherever the clicks left the current row.
    QTest::keyClick(legend, Qt::Key_Home);
    QTest::keyClick(legend, Qt::Key_Down);
    QTest::keyClick(legend, Qt::Key_Space);
    EXPECT_FALSE(chart->IsTraceVisible(1));
    QTest::keyClick(legend, Qt::Key_End);
    QTest::keyClick(legend, Qt::Key_Return);
    EXPECT_FALSE(chart->IsTraceVisible(kTraces - 1));
    // Return hid the last trace and the keypad's Enter shows it again, so both keys toggle the
    // same current row.
    QTest::keyClick(legend, Qt::Key_Enter);
    EXPECT_TRUE(chart->IsTraceVisible(kTraces - 1));
    QTest::keyClick(legend, Qt::Key_Home);
    QTest::keyClick(legend, Qt::Key_Down);
    QTest::keyClick(legend, Qt::Key_Space);
    EXPECT_TRUE(chart->IsTraceVisible(1));
}

TEST_F(LegendTable, ARowIsSpokenAsOneSentenceWithItsReadouts) {
    chart->setTraceCount(2);
    chart->SetTraceNames({"Pressure"});
    // Values alternate between the traces: the first gets 1 and -1, mean 0, and the second 5 and
    // 7, mean 6.
    Append({1, 5, -1, 7});
    // Hiding must not blank the readouts, which the second sentence below still gives in full.
    chart->SetTraceVisible(1, false);
    EXPECT_EQ(RowData(0, Qt::AccessibleTextRole).toString(),
              "Pressure, shown, latest -1.000 volts, minimum -1.000 volts, maximum 1.000 volts, mean 0.000 volts");
    EXPECT_EQ(RowData(1, Qt::AccessibleTextRole).toString(),
              "Trace 2, hidden, latest 7.000 volts, minimum 5.000 volts, maximum 7.000 volts, mean 6.000 volts");
    EXPECT_EQ(RowData(0, Qt::ToolTipRole).toString(), "Pressure");
    EXPECT_EQ(RowData(1, Qt::ToolTipRole).toString(), "Trace 2 (hidden)");
    EXPECT_EQ(chart->LegendNames(), (QStringList{"Pressure", "Trace 2"}));
}

TEST_F(LegendTable, ReadoutColumnsGiveTheDigitsTheRangeCallsFor) {
    // Spans of 20, 200, 0.1 and 2000 call for 3, 2, 5 and 1 decimals. The value lies outside 0 to
    // 0.1, yet is shown unclipped.
    const struct {
        double minimum, maximum;
        QStringList shown;
    } cases[] = {{-10, 10, {"1.235", "1.235", "1.235", "1.235"}},
                 {-100, 100, {"1.23", "1.23", "1.23", "1.23"}},
                 {0, 0.1, {"1.23457", "1.23457", "1.23457", "1.23457"}},
                 {-1000, 1000, {"1.2", "1.2", "1.2", "1.2"}}};
    for (const auto &range : cases) {
        chart->setYRange(range.minimum, range.maximum);
        // The same value each time keeps latest, minimum, maximum and mean equal, whatever earlier
        // cases left behind.
        Append({1.234567});
        EXPECT_EQ(RowData(0, LegendModel::kReadoutsRole).toStringList(), range.shown) << range.maximum;
    }
    // Setting the trace count empties the readouts, and one without a value shows an en dash.
    chart->setTraceCount(1);
    EXPECT_EQ(RowData(0, LegendModel::kReadoutsRole).toStringList().first(), QString::fromUtf8("\u2013"));
}

}  // namespace
}  // namespace tovanek::test
