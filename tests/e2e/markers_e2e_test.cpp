// Markers in the window: set by the M key, the Mark button (clicked or through its accessible action)
// and Enter in the text beside it; drawn on both charts, listed, jumped to, and kept in the recording.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "chart/marker_painter.h"
#include "chart/strip_chart.h"
#include "program_session.h"
#include "recording_reader.h"
#include "window_recording.h"

namespace {

using tovanek::chart::MarkerColour;
using tovanek::chart::StripChart;
using tovanek::recording::OpenRecording;
using tovanek::ui::FindControlAs;

template <typename Widget>
Widget *Control(int id) {
    return FindControlAs<Widget>(acquisitionState.panelHandle, id);
}

size_t MarkersOn(int chart) { return Control<StripChart>(chart)->Markers().size(); }

bool ShowsMarkerInk(StripChart &chart) {
    const QImage picture = chart.grab(chart.Viewport().Axes().plot).toImage();
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y) == MarkerColour()) return true;
    return false;
}

TEST_F(WindowRecording, MarkersAreDrawnListedJumpedToAndRecorded) {
    acquisitionState.recording.csv = false;
    std::vector<QString> listed;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetNumber(PANEL_INTERVAL_B, 20);
        auto *mark = Control<QPushButton>(PANEL_MARK);
        auto *text = Control<QLineEdit>(PANEL_MARK_TEXT);
        auto *chartA = Control<StripChart>(PANEL_CHART_A);
        EXPECT_FALSE(mark->isEnabled()) << "Mark before Start";
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 20; }));
        ASSERT_TRUE(mark->isEnabled());
        mark->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mark->window()));

        // M with the focus on a chart: a marker at once, without text.
        chartA->setFocus();
        QTest::keyClick(chartA, Qt::Key_M);
        EXPECT_EQ(MarkersOn(PANEL_CHART_A), 1u);
        // In the text field M is a letter; Enter there sets the marker with the text.
        text->setFocus();
        QTest::keyClicks(text, "pump m");
        EXPECT_EQ(MarkersOn(PANEL_CHART_A), 1u);
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(text->text(), "");
        program.Pause(100);
        program.SetText(PANEL_MARK_TEXT, "valve open");
        // The press action clicks after showing the button down for a moment, as a mouse does.
        program.DoAccessibleAction(PANEL_MARK, QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(program.WaitFor([&] { return MarkersOn(PANEL_CHART_A) == 3; }));
        program.Press(PANEL_MARK);
        EXPECT_EQ(MarkersOn(PANEL_CHART_A), 4u);
        EXPECT_EQ(MarkersOn(PANEL_CHART_B), 4u);
        EXPECT_TRUE(program.WaitFor([&] { return ShowsMarkerInk(*chartA); }));

        auto *list = Control<QComboBox>(PANEL_MARKERS);
        for (int item = 0; item < list->count(); ++item) listed.push_back(list->itemText(item));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        for (int chart : {PANEL_CHART_A, PANEL_CHART_B}) {
            StripChart &shown = *Control<StripChart>(chart);
            ASSERT_TRUE(shown.Viewport().View().IsPaused()) << chart;
            // Centred as far as the few seconds held allow: in view.
            const auto span = shown.Viewport().Visible();
            const double index = shown.Markers()[1].seconds / shown.xGain();
            EXPECT_LE(index, span.rightIndex + 1) << chart;
            EXPECT_GE(index, span.rightIndex - span.points) << chart;
        }
        EXPECT_TRUE(ShowsMarkerInk(*chartA)) << "paused on a marker";
        program.Press(PANEL_STOP);
        EXPECT_FALSE(mark->isEnabled()) << "Mark after Stop";
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_TRUE(listed[1].endsWith(" s  pump m")) << listed[1].toStdString();
    EXPECT_TRUE(listed[2].endsWith(" s  valve open")) << listed[2].toStdString();

    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    const auto reader = OpenRecording(files[0], error);
    ASSERT_TRUE(reader) << error;
    const auto &markers = reader->Info().markers;
    ASSERT_EQ(markers.size(), 4u);
    const char *const texts[] = {"", "pump m", "valve open", ""};
    std::vector<double> seconds, values;
    ASSERT_TRUE(reader->ReadSamples(0, 0, reader->SampleCount(0), seconds, values, error)) << error;
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].text, texts[i]);
        // On the rows' own clock: among the rows recorded (the last within a tick of the last row), in
        // the order set.
        EXPECT_GT(markers[i].seconds, seconds.front());
        EXPECT_LT(markers[i].seconds, seconds.back() + 0.05);
        if (i > 0) {
            EXPECT_GT(markers[i].seconds, markers[i - 1].seconds);
        }
    }
    EXPECT_GT(markers[2].seconds - markers[1].seconds, 0.09);
}

}  // namespace
