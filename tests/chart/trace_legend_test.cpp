// The legend's live readouts and showing or hiding a trace from it, on the real chart.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <limits>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::FindPanelWidget;
using tovanek::ui::StripChart;
using tovanek::ui::TickStamp;
using tovanek::ui::TraceLegend;

namespace {

constexpr int kLegendChart = 15;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Legend : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        chart = FindControlAs<StripChart>(panel, kLegendChart);
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(UiSetAttribute(panel, kLegendChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
        FindPanelWidget(panel)->show();
    }
    void AppendPair(uint64_t slot, double first, double second) {
        const double values[] = {first, second};
        chart->Append(values, 2, 0, 0, TickStamp{true, slot, 1.0});
    }
    QString EntryData(int trace, int role = Qt::DisplayRole) { return chart->Legend().model()->index(trace, 0).data(role).toString(); }
    QString EntryText(int trace) { return EntryData(trace); }
    int PixelsOf(QColor colour) {
        chart->Legend().RefreshReadouts();
        const QImage picture = chart->grab(chart->AxesNow().plot).toImage().convertToFormat(QImage::Format_RGB32);
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) pixels += picture.pixelColor(x, y) == colour;
        return pixels;
    }
    void Press(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&chart->Legend(), &press);
    }

    int panel = 0;
    StripChart *chart = nullptr;
};

TEST_F(Legend, ReadoutsCoverEveryValueSinceTheResetAndSkipGapsAndNaN) {
    AppendPair(1, 1.0, -2.0);
    AppendPair(2, 3.0, kNaN);
    AppendPair(5, -1.0, 4.0);  // slots 3 and 4 were missed: gaps in both traces, at one point per second
    ASSERT_TRUE(std::isnan(chart->History(0)[2]));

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

    chart->Legend().RefreshReadouts();
    EXPECT_TRUE(EntryText(0).contains("now -1.000 V")) << EntryText(0).toStdString();
    EXPECT_TRUE(EntryText(0).contains("min -1.000 V"));
    EXPECT_TRUE(EntryText(0).contains("max 3.000 V"));
    EXPECT_TRUE(EntryText(0).contains("mean 1.000 V"));
    EXPECT_TRUE(EntryData(1, Qt::AccessibleTextRole).contains("latest 4.000 volts"));

    // The statistics run since Start, not only over what the ring still holds.
    for (uint64_t slot = 6; slot < 6 + 300; ++slot) AppendPair(slot, 0.0, 0.0);
    EXPECT_EQ(chart->Readout(0).maximum, 3.0);
    EXPECT_EQ(chart->Readout(0).count, 303u);

    ASSERT_EQ(UiSetAttribute(panel, kLegendChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    EXPECT_EQ(chart->Readout(0).count, 0u);
    EXPECT_TRUE(std::isnan(chart->Readout(0).mean));
}

TEST_F(Legend, DigitsFollowTheRange) {
    const struct {
        double minimum, maximum;
        const char *shown;
    } cases[] = {{-10, 10, "now 1.235 V"}, {-100, 100, "now 1.23 V"}, {0, 0.1, "now 1.23457 V"}, {-1000, 1000, "now 1.2 V"}};
    for (const auto &range : cases) {
        ASSERT_EQ(UiSetAxisRange(panel, kLegendChart, UI_YAXIS, UI_MANUAL, range.minimum, range.maximum), UI_SUCCESS);
        AppendPair(0, 1.234567, 0);
        chart->Legend().RefreshReadouts();
        EXPECT_TRUE(EntryText(0).contains(range.shown)) << range.maximum << ": " << EntryText(0).toStdString();
    }
}

TEST_F(Legend, ReadoutsWaitForTheirTimerRatherThanFollowEveryAppend) {
    ProcessEventsFor(TraceLegend::kReadoutIntervalMs + 20);
    const quint64 before = chart->Legend().readoutRefreshes();
    for (uint64_t slot = 1; slot <= 200; ++slot) AppendPair(slot, 2.0, 2.0);
    EXPECT_EQ(chart->Legend().readoutRefreshes(), before);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EntryText(0).contains("now 2.000 V"); }));
    EXPECT_LE(chart->Legend().readoutRefreshes(), before + 2);
}

TEST_F(Legend, AHiddenTraceLeavesThePlotAndComesBack) {
    const QColor blue(0, 0, 255), green(0, 255, 0);
    chart->SetKeyColour(0, blue);
    chart->SetKeyColour(1, green);
    for (uint64_t slot = 1; slot <= 100; ++slot) AppendPair(slot, 5.0 * std::sin(slot / 10.0), -5.0);
    ASSERT_GT(PixelsOf(blue), 0);
    const int greenShown = PixelsOf(green);
    ASSERT_GT(greenShown, 0);

    chart->Legend().setFocus();
    chart->Legend().setCurrentIndex(chart->Legend().model()->index(0, 0));
    Press(Qt::Key_Space);
    EXPECT_FALSE(chart->IsTraceVisible(0));
    EXPECT_EQ(PixelsOf(blue), 0);
    EXPECT_EQ(PixelsOf(green), greenShown);
    EXPECT_TRUE(EntryData(0, Qt::AccessibleTextRole).contains("hidden"));

    // Points that come while hidden are kept and drawn once shown.
    for (uint64_t slot = 101; slot <= 120; ++slot) AppendPair(slot, 1.0, -5.0);
    EXPECT_EQ(PixelsOf(blue), 0);
    Press(Qt::Key_Return);
    EXPECT_TRUE(chart->IsTraceVisible(0));
    EXPECT_GT(PixelsOf(blue), 0);
}

TEST_F(Legend, AClickOnAnEntryTogglesItsTrace) {
    TraceLegend &legend = chart->Legend();
    const QPoint centre = legend.visualRect(legend.model()->index(1, 0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, legend.viewport()->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(legend.viewport(), &click);
    }
    EXPECT_FALSE(chart->IsTraceVisible(1));
    EXPECT_TRUE(chart->IsTraceVisible(0));

    // A new trace count starts with every trace shown.
    ASSERT_EQ(UiSetAttribute(panel, kLegendChart, UI_ATTR_NUM_TRACES, 2), UI_SUCCESS);
    EXPECT_TRUE(chart->IsTraceVisible(1));
}

}  // namespace
