// What a chart tells about itself: the colour key, the legend, the axis labels and the accessible text.
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "chart/label_shapes.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::AxesLayout;
using tovanek::chart::AxisLabel;
using tovanek::chart::LabelShapes;

namespace {

class ChartKey : public ChartTest {
protected:
    void SetUp() override {
        // The base builds the chart, so it has to run before anything is set on it.
        ChartTest::SetUp();
        chart->setPointsPerScreen(100);
    }
    // Gives each trace `rounds` points of 0.5: with 3 traces, 10 rounds append 30 values.
    void AppendRounds(int rounds) {
        Append(std::vector<double>(static_cast<size_t>(rounds * chart->traceCount()), 0.5));
    }
    static QStringList Texts(const std::vector<AxisLabel> &labels) {
        QStringList texts;
        for (const AxisLabel &label : labels) texts << label.text;
        return texts;
    }
};

TEST_F(ChartKey, TracesTakeTheKeyColoursAndTheRestLookUnlikeThem) {
    chart->SetKeyColour(0, QColor(0, 0, 255));
    chart->SetKeyColour(1, QColor(0, 255, 0));
    chart->setTraceCount(40);
    EXPECT_EQ(chart->TraceColour(0), QColor(0, 0, 255));
    EXPECT_EQ(chart->TraceColour(1), QColor(0, 255, 0));
    for (int trace = 2; trace < 40; ++trace) {
        const int hue = chart->TraceColour(trace).hsvHue();
        // Blue has hue 240 and green 120, so hues 216 to 264 and 96 to 144 are barred. Neither
        // band crosses 0, so plain subtraction needs no wraparound. Greys have no hue, which Qt
        // reports as -1, and they pass.
        EXPECT_TRUE(hue < 0 || (std::abs(hue - 240) >= 25 && std::abs(hue - 120) >= 25)) << trace << " has hue " << hue;
        // Comparing with the earlier traces alone still covers each pair once, the two key colours
        // included.
        for (int other = 0; other < trace; ++other) EXPECT_NE(chart->TraceColour(trace), chart->TraceColour(other));
    }
}

TEST_F(ChartKey, TheLegendNamesEveryTraceAndKeepsNamesAcrossANewTraceCount) {
    chart->SetTraceNames({"Sim1/ai0", "Sim1/ai1"});
    chart->setTraceCount(3);
    // The third trace was given no name, so it gets one numbered from 1, not from its index 2.
    EXPECT_EQ(chart->LegendNames(), (QStringList{"Sim1/ai0", "Sim1/ai1", "Trace 3"}));
}

TEST_F(ChartKey, YLabelsAreNiceVolts) {
    Show();
    // The step sets the decimals: 0.1 gives one place, 5 gives none, 0.0005 gives four. Labels of
    // one axis share that count, so zero reads "0.0 V" in the first case and "0 V" in the second.
    const struct {
        double minimum, maximum;
        QStringList texts;
    } cases[] = {
        {-0.3, 0.1, {"-0.3 V", "-0.2 V", "-0.1 V", "0.0 V", "0.1 V"}},
        {-10, 10, {"-10 V", "-5 V", "0 V", "5 V", "10 V"}},
        {0.001, 0.0025, {"0.0010 V", "0.0015 V", "0.0020 V", "0.0025 V"}},
    };
    for (const auto &c : cases) {
        chart->setYRange(c.minimum, c.maximum);
        EXPECT_EQ(Texts(viewport().Axes().yLabels), c.texts) << c.minimum << " to " << c.maximum;
    }
}

// Long runs at several gains: minutes and hours appear, and no label box leaves the widget.
TEST_F(ChartKey, XLabelsFitTheWidgetAtEveryLengthOfRun) {
    Show();
    const QRegularExpression seconds("^\\d+(\\.\\d+)? s$"), minutes("^\\d+:\\d\\d$"), hours("^\\d+:\\d\\d:\\d\\d$");
    // Points times gain gives each case's length: 0.25 s, 50 s, 400 s (6:40) and 100000 s
    // (27:46:40). With 100 points on screen, the last two show only times past the first minute
    // and the first hour, so one pattern fits all their labels.
    const struct {
        double gain;
        int rounds;
        const QRegularExpression &format;
    } cases[] = {{0.001, 250, seconds}, {0.01, 5000, seconds}, {1, 400, minutes}, {100, 1000, hours}};
    for (const auto &c : cases) {
        chart->setTraceCount(1);
        chart->setXGain(c.gain);
        AppendRounds(c.rounds);
        const AxesLayout axes = viewport().Axes();
        // Without labels the loop below would pass having checked nothing.
        ASSERT_GE(axes.xLabels.size(), 2u) << c.gain;
        for (const AxisLabel &label : axes.xLabels) {
            EXPECT_TRUE(c.format.match(label.text).hasMatch()) << label.text.toStdString();
            EXPECT_TRUE(chart->rect().contains(label.box)) << label.text.toStdString();
        }
        for (const AxisLabel &label : axes.yLabels)
            EXPECT_TRUE(chart->rect().contains(label.box)) << label.text.toStdString();
    }
}

// A tick stays with its time as the picture scrolls, rather than sitting at a fixed place on screen.
TEST_F(ChartKey, XTicksMoveWithTheData) {
    Show();
    chart->setXGain(0.01);
    AppendRounds(150);
    // The rightmost label has the furthest to go before it scrolls off the left edge, so it is
    // still there after ten more points.
    const AxisLabel before = viewport().Axes().xLabels.back();
    AppendRounds(10);
    const AxesLayout after = viewport().Axes();
    const auto same = std::find_if(after.xLabels.begin(), after.xLabels.end(),
                                   [&](const AxisLabel &label) { return label.text == before.text; });
    ASSERT_NE(same, after.xLabels.end()) << before.text.toStdString();
    // Ten points are a tenth of the 100 on screen, so the tick should move left by a tenth of the
    // plot's width, 50 pixels on a plot of 500. The 1.5 allows for ticks rounded to whole pixels.
    const double pointsPerPixel = static_cast<double>(chart->pointsPerScreen()) / after.plot.width();
    EXPECT_NEAR(before.tick - same->tick, 10 / pointsPerPixel, 1.5);
}

// The pixels that text drew on a white image, as one rectangle.
QRect InkBox(const QImage &image) {
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. An image
    // without ink therefore returns an empty rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A label drawn from its kept shape lands where drawing its text in the box puts it, whatever the room
// left over on either side; glyph edges may shade differently by a fraction of a pixel.
TEST_F(ChartKey, ALabelDrawnFromItsKeptShapeLandsWhereDrawingItsTextWould) {
    const QFont font = chart->font();
    LabelShapes shapes;
    shapes.Fit(font);
    for (const QString text : {"-0.3 V", "12.5 s", "1:05:00", "10 V"}) {
        // The box below is sized from this width, so a wrong one would shift both drawings alike
        // and go unnoticed there.
        ASSERT_EQ(shapes.Width(text), QFontMetrics(font).horizontalAdvance(text));
        // Odd room makes centring split a pixel, even room does not, and 20 sets right-aligned and
        // centred text clearly apart.
        for (const int room : {1, 2, 20})
            for (const Qt::Alignment horizontal : {Qt::AlignRight, Qt::AlignHCenter}) {
                const QRect box(3, 2, shapes.Width(text) + room, shapes.Metrics().height());
                // Leaves three white pixels beyond the box on the right and below, so ink that
                // spills over the edge is still measured.
                QImage kept(box.right() + 4, box.bottom() + 4, QImage::Format_RGB32);
                kept.fill(Qt::white);
                QImage drawn = kept;
                QPainter fromShape(&kept);
                fromShape.setFont(font);
                shapes.Draw(fromShape, box, horizontal, text);
                fromShape.end();
                QPainter fromText(&drawn);
                fromText.setFont(font);
                fromText.drawText(box, horizontal | Qt::AlignTop, text);
                fromText.end();
                const QRect keptInk = InkBox(kept);
                const QRect drawnInk = InkBox(drawn);
                ASSERT_FALSE(keptInk.isEmpty());
                // The Manhattan length adds both axes, so a corner may be off by one pixel across
                // or down, not both. Checking the opposite corner too pins the size as well as the
                // place.
                EXPECT_LE((keptInk.topLeft() - drawnInk.topLeft()).manhattanLength(), 1)
                    << text.toStdString() << ", room " << room << ", alignment " << horizontal;
                EXPECT_LE((keptInk.bottomRight() - drawnInk.bottomRight()).manhattanLength(), 1)
                    << text.toStdString() << ", room " << room << ", alignment " << horizontal;
            }
    }
}

TEST_F(ChartKey, TheAccessibleDescriptionGivesSpanRangeAndLatestValues) {
    chart->setTraceCount(2);
    chart->setXGain(0.05);
    chart->SetTraceNames({"Sim2/ai0", "Sim2/ai1"});
    // With two traces this is a single round: 1.25 goes to the first and -3.5 to the second.
    Append({1.25, -3.5});
    EXPECT_FALSE(chart->accessibleDescription().contains("1.25")) << "an append alone must not rewrite the description";
    // The new text comes only once events run, and it comes although this chart is never shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->accessibleDescription().contains("1.25"); }));
    // The span is the screen's, 100 points at 0.05 s, not the length of the single point held.
    EXPECT_EQ(chart->accessibleDescription(),
              "Shows the last 5 s; y axis from -10 V to 10 V. Sim2/ai0: 1.25 V. Sim2/ai1: -3.5 V.");
}

}  // namespace
