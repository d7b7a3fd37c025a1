// The program started with a recording's name: the window shows the file, refuses Start while it does,
// and acquires again once the file is closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <cstdlib>

#include "acquisition_state.h"
#include "chart/strip_chart.h"
#include "control_catalogue.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "recording.h"
#include "temp_folder.h"

using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;
using tovanek::ui::FindPanelWidget;

namespace {

// Leaves a finished file of 500 scans at times 0.00 to 4.99 s, which the index, trace count and
// banner checks below rely on. A failed begin ends only this helper, not the test.
void WriteShortRecording(const std::string &path) {
    tovanek::recording::RecordingSetup setup;
    setup.file = path;
    setup.a.channels = {"Sim1/ai0", "Sim1/ai1", "Sim1/ai2"};
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = 10;
    setup.version = "test";
    setup.queueScans = 1000;  // all at once rather than 10 ms apart
    ASSERT_TRUE(tovanek::recording::RecordingBegin(setup));
    for (int scan = 0; scan < 500; ++scan) {
        // Three values for the three channels of group A, the first a ramp and the others
        // constant; group B has no channels, hence the null pointer and 0.
        const double values[] = {scan * 0.01, -1, 1};
        tovanek::recording::RecordingAddScan(scan * 0.01, values, 3, nullptr, 0);
    }
    tovanek::recording::RecordingEnd("stopped");
}

// Gives null until both the panel and its banner exist, so it can be polled from the moment the
// script starts.
QWidget *Banner() {
    QWidget *root = FindPanelWidget(acquisitionState.panelHandle);
    return root ? root->findChild<QWidget *>("reviewBanner") : nullptr;
}

TEST(ReviewWindow, AFileNamedOnTheCommandLineIsShownUntilClosedThenStartAcquires) {
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    TempFolder folder;
    const std::string path = folder / "bench.tvk";
    WriteShortRecording(path);
    QString banner;
    bool startRefused = false, recordedOnChartA = false, acquiredAfterClose = false;
    int tracesShown = 0;
    // The script only notes what it sees, and the checks follow once main has returned. If the
    // banner never shows, the program is still closed and the untouched starting values fail the
    // checks.
    const int status = ProgramSession::Run(
        [&](ProgramSession &program) {
            if (program.WaitFor([] { return Banner() && Banner()->isVisible(); })) {
                banner = Banner()->findChild<QLabel *>("reviewText")->text();
                auto *chart = FindControlAs<StripChart>(acquisitionState.panelHandle, PANEL_CHART_A);
                // Indexes count from 0, so the last of 500 scans is 499.
                recordedOnChartA = chart->ShowsRecorded() && chart->NewestIndex() == 499;
                tracesShown = program.TraceCount(PANEL_CHART_A);
                program.Press(PANEL_START);
                // The press must have had no effect: Start is disabled and no timer runs while the
                // file is shown.
                startRefused = !program.StartEnabled() && !program.TimerEnabled();
                Banner()->findChild<QAbstractButton *>("closeRecording")->click();
                // The same press as before, now with the recording closed; new points on chart A
                // show that it was accepted.
                program.Press(PANEL_START);
                acquiredAfterClose = program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; });
                program.Press(PANEL_STOP);
            }
            program.Close();
        },
        {path});
    EXPECT_EQ(status, 0);
    // The last scan is at 499 * 0.01 = 4.99 s, shown as 5.0 with one decimal. Only the beginning
    // is compared, since what follows "recorded " depends on when the test runs.
    EXPECT_TRUE(banner.startsWith("Reviewing bench.tvk — 5.0 s, recorded ")) << banner.toStdString();
    EXPECT_TRUE(recordedOnChartA);
    EXPECT_EQ(tracesShown, 3);
    EXPECT_TRUE(startRefused);
    EXPECT_TRUE(acquiredAfterClose);
}

}  // namespace
