// What a chart tells about itself: the colour key, the legend, the axis labels and the accessible text.
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "callback_recorder.h"
#include "chart/label_shapes.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::AxesLayout;
using tovanek::ui::AxisLabel;
using tovanek::ui::FindControlAs;
using tovanek::ui::LabelShapes;
using tovanek::ui::StripChart;

namespace {

constexpr int kKeyedChart = 15;
// The fixture's chart lists these as its key.
constexpr int kFirstKey = 16;
constexpr int kSecondKey = 14;

class ChartKey : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        chart = FindControlAs<StripChart>(panel, kKeyedChart);
        ASSERT_NE(chart, nullptr);
    }
    void AppendRounds(int rounds) {
        std::vector<double> values(static_cast<size_t>(rounds * chart->traceCount()), 0.5);
        ASSERT_EQ(UiAppendChartPoints(panel, kKeyedChart, values.data(), static_cast<int>(values.size()), 0, 0, UI_VAL_DOUBLE),
                  UI_SUCCESS);
    }
    QStringList Texts(const std::vector<AxisLabel> &labels) {
        QStringList texts;
        for (const AxisLabel &label : labels) texts << label.text;
        return texts;
    }

    int panel = 0;
    StripChart *chart = nullptr;
};

TEST_F(ChartKey, TracesTakeTheKeyColoursAndTheRestLookUnlikeThem) {
    ASSERT_EQ(UiSetAttribute(panel, kFirstKey, UI_ATTR_COLOR, 0x0000FF), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kSecondKey, UI_ATTR_COLOR, 0x00FF00), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 40), UI_SUCCESS);
    EXPECT_EQ(chart->TraceColour(0), QColor(0, 0, 255));
    EXPECT_EQ(chart->TraceColour(1), QColor(0, 255, 0));
    for (int trace = 2; trace < 40; ++trace) {
        const int hue = chart->TraceColour(trace).hsvHue();
        EXPECT_TRUE(hue < 0 || (std::abs(hue - 240) >= 25 && std::abs(hue - 120) >= 25)) << trace << " has hue " << hue;
        for (int other = 0; other < trace; ++other) EXPECT_NE(chart->TraceColour(trace), chart->TraceColour(other));
    }
}

TEST_F(ChartKey, TheLegendNamesEveryTraceAndKeepsNamesAcrossANewTraceCount) {
    ASSERT_EQ(UiSetChartTraceNames(panel, kKeyedChart, "Sim1/ai0,Sim1/ai1"), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 3), UI_SUCCESS);
    EXPECT_EQ(chart->LegendNames(), (QStringList{"Sim1/ai0", "Sim1/ai1", "Trace 3"}));
    EXPECT_EQ(UiSetChartTraceNames(panel, kKeyedChart, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetChartTraceNames(panel, kFirstKey, "x"), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(chart->LegendNames().first(), "Sim1/ai0");
}

TEST_F(ChartKey, YLabelsAreNiceVolts) {
    UiShowPanel(panel);
    const struct {
        double minimum, maximum;
        QStringList texts;
    } cases[] = {
        {-0.3, 0.1, {"-0.3 V", "-0.2 V", "-0.1 V", "0.0 V", "0.1 V"}},
        {-10, 10, {"-10 V", "-5 V", "0 V", "5 V", "10 V"}},
        {0.001, 0.0025, {"0.0010 V", "0.0015 V", "0.0020 V", "0.0025 V"}},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(UiSetAxisRange(panel, kKeyedChart, UI_YAXIS, UI_MANUAL, c.minimum, c.maximum), UI_SUCCESS);
        EXPECT_EQ(Texts(chart->AxesNow().yLabels), c.texts) << c.minimum << " to " << c.maximum;
    }
}

// Long runs at several gains: minutes and hours appear, and no label box leaves the widget.
TEST_F(ChartKey, XLabelsFitTheWidgetAtEveryLengthOfRun) {
    UiShowPanel(panel);
    const QRegularExpression seconds("^\\d+(\\.\\d+)? s$"), minutes("^\\d+:\\d\\d$"), hours("^\\d+:\\d\\d:\\d\\d$");
    const struct {
        double gain;
        int rounds;
        const QRegularExpression &format;
    } cases[] = {{0.001, 250, seconds}, {0.01, 5000, seconds}, {1, 400, minutes}, {100, 1000, hours}};
    for (const auto &c : cases) {
        ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 1), UI_SUCCESS);
        ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_XAXIS_GAIN, c.gain), UI_SUCCESS);
        AppendRounds(c.rounds);
        const AxesLayout axes = chart->AxesNow();
        ASSERT_GE(axes.xLabels.size(), 2u) << c.gain;
        for (const AxisLabel &label : axes.xLabels) {
            EXPECT_TRUE(c.format.match(label.text).hasMatch()) << label.text.toStdString();
            EXPECT_TRUE(chart->rect().contains(label.box)) << label.text.toStdString();
        }
        for (const AxisLabel &label : axes.yLabels) EXPECT_TRUE(chart->rect().contains(label.box)) << label.text.toStdString();
    }
}

// A tick stays with its time as the picture scrolls, rather than sitting at a fixed place on screen.
TEST_F(ChartKey, XTicksMoveWithTheData) {
    UiShowPanel(panel);
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    AppendRounds(150);
    const AxisLabel before = chart->AxesNow().xLabels.back();
    AppendRounds(10);
    const AxesLayout after = chart->AxesNow();
    const auto same = std::find_if(after.xLabels.begin(), after.xLabels.end(), [&](const AxisLabel &l) { return l.text == before.text; });
    ASSERT_NE(same, after.xLabels.end()) << before.text.toStdString();
    const double pointsPerPixel = static_cast<double>(chart->pointsPerScreen()) / after.plot.width();
    EXPECT_NEAR(before.tick - same->tick, 10 / pointsPerPixel, 1.5);
}

// The pixels that text drew on a white image, as one rectangle.
QRect InkBox(const QImage &image) {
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
        ASSERT_EQ(shapes.Width(text), QFontMetrics(font).horizontalAdvance(text));
        for (const int room : {1, 2, 20})
            for (const Qt::Alignment horizontal : {Qt::AlignRight, Qt::AlignHCenter}) {
                const QRect box(3, 2, shapes.Width(text) + room, shapes.Metrics().height());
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
                EXPECT_LE((keptInk.topLeft() - drawnInk.topLeft()).manhattanLength(), 1) << text.toStdString()
                    << ", room " << room << ", alignment " << horizontal;
                EXPECT_LE((keptInk.bottomRight() - drawnInk.bottomRight()).manhattanLength(), 1) << text.toStdString() << ", room " << room << ", alignment " << horizontal;
            }
    }
}

TEST_F(ChartKey, TheAccessibleDescriptionGivesSpanRangeAndLatestValues) {
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, kKeyedChart, UI_ATTR_XAXIS_GAIN, 0.05), UI_SUCCESS);
    ASSERT_EQ(UiSetChartTraceNames(panel, kKeyedChart, "Sim2/ai0,Sim2/ai1"), UI_SUCCESS);
    const double values[] = {1.25, -3.5};
    ASSERT_EQ(UiAppendChartPoints(panel, kKeyedChart, values, 2, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);
    EXPECT_FALSE(chart->accessibleDescription().contains("1.25")) << "an append alone must not rewrite the description";
    ASSERT_TRUE(ProcessEventsUntil([&] { return chart->accessibleDescription().contains("1.25"); }));
    EXPECT_EQ(chart->accessibleDescription(),
              "Shows the last 5 s; y axis from -10 V to 10 V. Sim2/ai0: 1.25 V. Sim2/ai1: -3.5 V.");
}

}  // namespace
