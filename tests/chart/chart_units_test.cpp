// A chart in engineering units: each trace's volts through its own scaling, the axis over all of them,
// and every text in the unit; and readouts that give the digits their data has, no more.
#include <QRegularExpression>
#include <QTest>
#include <cmath>

#include "chart/chart_export.h"
#include "chart/chart_svg.h"
#include "chart/chart_viewport.h"
#include "chart/trace_legend.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::ChartCursors;
using tovanek::chart::TraceLegend;
using tovanek::chart::TraceScaling;

namespace {

using ScaledTraces = ChartTest;

// Two thermocouples on 0 to 1 V: one reads 0 to 100 °C, the other falls from 25 to -25 °C as it rises.
void ScaleToCelsius(tovanek::chart::StripChart &chart) {
    // Both scalings act on volts as gain × v + offset. The second has a negative gain, so its ends
    // swap: 0 V gives 25 and 1 V gives -25.
    chart.setTraceCount(2);
    chart.setYRange(0, 1);
    chart.SetScalings({{100, 0}, {-50, 25}}, "°C");
}

TEST_F(ScaledTraces, ValuesAxisReadoutsAndDescriptionAreInTheUnit) {
    ScaleToCelsius(*chart);
    // The values interleave the traces: point 0 is 0.5 and 0.2 V, point 1 is 0.6 and 0.8 V. The
    // latest readings are therefore 100 × 0.6 = 60 and -50 × 0.8 + 25 = -15.
    Append({0.5, 0.2, 0.6, 0.8});
    EXPECT_EQ(chart->Readout(0).latest, 60.0);
    EXPECT_EQ(chart->Readout(1).latest, -15.0);
    // The shown range is the union of both scaled ranges, 0 to 100 and -25 to 25.
    EXPECT_EQ(chart->ShownRange(), std::make_pair(-25.0, 100.0));
    EXPECT_EQ(chart->yMinimum(), 0.0) << "the range set stays the device's, in volts";
    EXPECT_EQ(chart->yMaximum(), 1.0);

    const auto axes = viewport().Axes();
    // Stops the test here if there are no labels, since back() below needs at least one.
    ASSERT_FALSE(axes.yLabels.empty());
    for (const auto &label : axes.yLabels) EXPECT_TRUE(label.text.endsWith(" °C")) << label.text.toStdString();
    EXPECT_EQ(axes.yLabels.back().text, "100 °C");

    EXPECT_EQ(ChartCursors::HoverLines(viewport().Contents(), 1),
              (QStringList{"t = 1 s", "Trace 1: 60.00 °C", "Trace 2: -15.00 °C"}));
    // Differences are B minus A, and the offset cancels out: trace 1 goes from 50 to 60, trace 2
    // from 15 to -15.
    viewport().Cursors().Place(ChartCursors::Measure::A, 0);
    viewport().Cursors().Place(ChartCursors::Measure::B, 1);
    EXPECT_EQ(viewport().Cursors().MeasureLines(viewport().Contents()),
              (QStringList{"Δt = 1 s", "1/Δt = 1.0 Hz", "Trace 1: Δv = 10.00 °C", "Trace 2: Δv = -30.00 °C"}));

    // Polls with the event loop running, so a description that is refreshed after the append still
    // counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->accessibleDescription().contains("-15 °C"); }));
    EXPECT_TRUE(chart->accessibleDescription().contains("y axis from -25 °C to 100 °C"))
        << chart->accessibleDescription().toStdString();
    const auto *legend = chart->findChild<TraceLegend *>();
    const QString spoken = legend->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(spoken.contains("latest 60.00 °C")) << spoken.toStdString();
}

TEST_F(ScaledTraces, SavedDataAndDrawingsCarryTheUnitTheScalingsAndTheVoltsRange) {
    ScaleToCelsius(*chart);
    Append({0.5, 0.2});
    const QString drawing = QString::fromUtf8(tovanek::chart::ChartSvg(viewport()));
    EXPECT_TRUE(drawing.contains(">100 °C<")) << "the axis labels of a drawing";
    EXPECT_FALSE(drawing.contains(" V<"));
    const tovanek::chart::ChartData data = tovanek::chart::TakeChartData(viewport());
    EXPECT_EQ(data.unit, "°C");
    EXPECT_EQ(data.scalings, (std::vector<TraceScaling>{{100, 0}, {-50, 25}}));
    EXPECT_EQ(std::make_pair(data.voltsMinimum, data.voltsMaximum), std::make_pair(0.0, 1.0));
    // The exported points are already scaled: 100 × 0.5 = 50 and -50 × 0.2 + 25 = 15. Only the
    // range above stays in volts.
    EXPECT_EQ(data.traces[0].back(), 50.0f);
    EXPECT_EQ(data.traces[1].back(), 15.0f);
}

TEST_F(ScaledTraces, AnUnusableScalingLeavesItsTraceInVoltsAndVoltsAgainRestoreTheRange) {
    chart->setTraceCount(3);
    // One kind of unusable scaling for each trace: a zero gain, a gain that is not a number and an
    // infinite offset. Each trace then reads its plain volts, and the range stays at ±10.
    chart->SetScalings({{0, 5}, {NAN, 0}, {2, INFINITY}}, "bar");
    Append({1.5, 2.5, 3.5});
    EXPECT_EQ(chart->Readout(0).latest, 1.5);
    EXPECT_EQ(chart->Readout(1).latest, 2.5);
    EXPECT_EQ(chart->Readout(2).latest, 3.5);
    EXPECT_EQ(chart->ShownRange(), std::make_pair(-10.0, 10.0));
    // One scaling for three traces. ±10 V times 3 gives ±30, which also contains the ±10 of a
    // trace left unscaled.
    chart->SetScalings({{3, 0}}, "bar");
    EXPECT_EQ(chart->ShownRange(), std::make_pair(-30.0, 30.0));
    chart->SetScalings({}, "V");
    EXPECT_EQ(chart->ShownRange(), std::make_pair(-10.0, 10.0));
    EXPECT_EQ(viewport().Axes().yLabels.back().text, "10 V");
}

// Each case: the chart's time per point and value range, two points and the readouts they give.
struct DigitsCase {
    const char *what;
    double gain;
    double minimum, maximum;
    // Point indices counted from 0, with a before b; b is also the last point appended.
    int a, b;
    double valueA, valueB;
    QStringList measured;
    QString hoverTime;
};

TEST_F(ChartTest, ReadoutsGiveTheDigitsTheirDataHas) {
    // Value decimals follow the range: on ±10 V the change 0.25 to -0.50772 reads -0.758, while on
    // ±0.1 V the change -0.002345678 reads -0.00235. The last case differs by -0.0000001 V, which
    // rounds to zero and must lose its sign.
    const DigitsCase cases[] = {
        {"100 ms points on ±10 V",
         0.1,
         -10,
         10,
         0,
         58,
         0.25,
         -0.50772,
         {"Δt = 5.8 s", "1/Δt = 0.172 Hz", "Trace 1: Δv = -0.758 V"},
         "t = 5.8 s"},
        {"1 ms points",
         0.001,
         -10,
         10,
         0,
         58,
         0,
         1,
         {"Δt = 0.058 s", "1/Δt = 17.2 Hz", "Trace 1: Δv = 1.000 V"},
         "t = 0.058 s"},
        {"1 s points", 1, -10, 10, 0, 58, 0, 1, {"Δt = 58 s", "1/Δt = 0.0172 Hz", "Trace 1: Δv = 1.000 V"}, "t = 58 s"},
        {"a narrow range",
         0.1,
         -0.1,
         0.1,
         0,
         2,
         0.012345678,
         0.01,
         {"Δt = 0.2 s", "1/Δt = 5 Hz", "Trace 1: Δv = -0.00235 V"},
         "t = 0.2 s"},
        {"no change reads 0, never -0",
         0.1,
         -10,
         10,
         0,
         1,
         1.0000001,
         1,
         {"Δt = 0.1 s", "1/Δt = 10 Hz", "Trace 1: Δv = 0.000 V"},
         "t = 0.1 s"},
    };
    for (const DigitsCase &c : cases) {
        // Run again for each case, because the cursor indices below count from 0 and so need a
        // chart without the previous case's points.
        SetUp();
        chart->setXGain(c.gain);
        chart->setYRange(c.minimum, c.maximum);
        // Zeros fill every point except a and b, so a cursor reading a neighbouring point would
        // give a different change.
        std::vector<double> values(static_cast<size_t>(c.b) + 1, 0.0);
        values[static_cast<size_t>(c.a)] = c.valueA;
        values[static_cast<size_t>(c.b)] = c.valueB;
        Append(values);
        viewport().Cursors().Place(ChartCursors::Measure::A, c.a);
        viewport().Cursors().Place(ChartCursors::Measure::B, c.b);
        EXPECT_EQ(viewport().Cursors().MeasureLines(viewport().Contents()), c.measured) << c.what;
        EXPECT_EQ(ChartCursors::HoverLines(viewport().Contents(), c.b).first(), c.hoverTime) << c.what;
    }
}

// One point a millisecond, whose times have three digits, under labels a fifth of a second apart.
TEST_F(ChartTest, TimeLabelsGiveTheDigitsOfTheirStep) {
    // The newest of the 19,500 points has index 19,499, so the screen spans about 18.5 to 19.5 s
    // and the last multiple of 0.2 s on it is 19.4. The precision of 3 must not turn that into
    // 19.400.
    chart->setXGain(0.001);
    chart->setXPrecision(3);
    chart->setPointsPerScreen(1000);
    Append(std::vector<double>(19'500, 0.0));
    const auto labels = viewport().Axes().xLabels;
    ASSERT_GE(labels.size(), 2u);
    // Exactly one decimal is required, so a whole second must read 19.0 s rather than 19 s.
    const QRegularExpression oneDecimal(R"(^\d+\.\d s$)");
    for (const auto &label : labels) EXPECT_TRUE(oneDecimal.match(label.text).hasMatch()) << label.text.toStdString();
    EXPECT_EQ(labels.back().text, "19.4 s");
}

}  // namespace
