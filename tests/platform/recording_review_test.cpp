// Recordings reviewed in a panel: real files from the real writer shown over their whole length with the
// paused view's navigation, the banner, closing back to acquisition, a growing file, and bad files.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "recording.h"
#include "review/recording_review.h"
#include "review/review_text.h"
#include "temp_folder.h"
#include "ui.h"

using namespace tovanek::test;
using namespace tovanek::recording;
using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;
using tovanek::ui::FindPanelWidget;
using tovanek::ui::RecordingReview;

namespace {

constexpr int kReviewChartA = 15, kReviewChartB = 21, kReviewStart = 13, kReviewStop = 14;
// Three seconds at one scan per millisecond. The count divides by 2 and by 3: the step of channel
// 0 falls on scan 1500, and group B gets exactly 1000 samples.
constexpr int kReviewScans = 3000;

// The two intervals differ on purpose: 1 ms and 3 ms must come back as gains of 0.001 and 0.003 on
// the charts, so a mix-up of the groups shows.
RecordingSetup ReviewSetup(const std::string &path, RecordingFormat format) {
    RecordingSetup setup;
    setup.file = path;
    setup.format = format;
    setup.a.channels = {"Sim1/ai0", "Sim1/ai1"};
    setup.a.minimum = -10;
    setup.a.maximum = 10;
    setup.a.intervalMs = 1;
    setup.b.channels = {"Sim2/ai0"};
    setup.b.minimum = -5;
    setup.b.maximum = 5;
    setup.b.intervalMs = 3;
    setup.version = "test";
    // The scans come all at once rather than a millisecond apart.
    setup.queueScans = 2 * kReviewScans;
    return setup;
}

// Group A every millisecond: channel 0 at -1 V for the first half and 2 V after, channel 1 at 0.5 V;
// group B every third scan, a ramp.
void AddReviewScans(int from, int to, int halfWay) {
    // The end is exclusive, so a recording can be written in pieces: 0 to 1500 and then 1500 to
    // 3000 leaves no gap and repeats no scan.
    for (int scan = from; scan < to; ++scan) {
        const double a[] = {scan < halfWay ? -1.0 : 2.0, 0.5};
        const double b[] = {scan * 0.001};
        // Scans 0, 3, 6 and so on carry a value for group B. For scan 4, say, the group is passed
        // as null with a count of 0, meaning it was not read.
        const bool readB = scan % 3 == 0;
        RecordingAddScan(scan * 0.001, a, 2, readB ? b : nullptr, readB ? 1 : 0);
    }
}

// The marker goes in between the two halves, at 1.5 s, which is also the time of scan 1500 where
// channel 0 steps from -1 V to 2 V. An ASSERT in here ends only this helper, not the test that
// called it.
void WriteReviewFile(const std::string &path, RecordingFormat format) {
    ASSERT_TRUE(RecordingBegin(ReviewSetup(path, format)));
    AddReviewScans(0, kReviewScans / 2, kReviewScans / 2);
    RecordingAddMarker(1.5, "valve open");
    AddReviewScans(kReviewScans / 2, kReviewScans, kReviewScans / 2);
    RecordingEnd("stopped");
}

// Gives the text of the first visible message box among the top-level windows, or an empty string
// if there is none. Nothing orders the boxes by age, so tests that expect a new message call
// DismissNotices() first.
QString LastNoticeText() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) return box->text();
    return {};
}

// Boxes are hidden rather than deleted, as they belong to the code that opened them. That is
// enough for LastNoticeText(), which skips hidden ones.
void DismissNotices() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window)) box->hide();
}

// Loads and shows review.ui for each test and keeps pointers to its review and its two charts.
// They belong to the panel and are only good while it is loaded; the fixture deletes none of them.
class ReviewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        DismissNotices();
        panel = Load("review.ui");
        ASSERT_GT(panel, 0);
        // The panel must be on show: a Qt child widget reports isVisible() only when its ancestors
        // are visible too, and the banner checks depend on that.
        UiShowPanel(panel);
        root = FindPanelWidget(panel);
        review = RecordingReview::Of(*root);
        ASSERT_NE(review, nullptr);
        chartA = FindControlAs<StripChart>(panel, kReviewChartA);
        chartB = FindControlAs<StripChart>(panel, kReviewChartB);
    }
    void TearDown() override {
        DismissNotices();
        UiTest::TearDown();
    }
    // Qt also reports a control as disabled when one of its parents is, so this tells whether the
    // user can really operate it.
    bool ControlEnabled(int control) const { return FindControlAs<QWidget>(panel, control)->isEnabled(); }

    TempFolder folder;
    int panel = 0;
    QWidget *root = nullptr;
    RecordingReview *review = nullptr;
    StripChart *chartA = nullptr;
    StripChart *chartB = nullptr;
};

// Runs its tests once per file format, so both formats are held to the same expectations.
class ReviewFormats : public ReviewTest, public ::testing::WithParamInterface<RecordingFormat> {};

TEST_P(ReviewFormats, BothGroupsShowTheirWholeLengthWithTheirTimeAxisAndTheBannerSaysWhichFile) {
    const std::string path = folder / (GetParam() == RecordingFormat::Binary ? "run.tvk" : "run.csv");
    WriteReviewFile(path, GetParam());
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1) << LastNoticeText().toStdString();

    EXPECT_TRUE(chartA->ShowsRecorded());
    EXPECT_EQ(chartA->LegendNames(), (QStringList{"Sim1/ai0", "Sim1/ai1"}));
    EXPECT_DOUBLE_EQ(chartA->xGain(), 0.001);
    // Indices count from 0, so 3000 scans end at index 2999; all of them are in view without any
    // zooming.
    EXPECT_EQ(chartA->Viewport().Visible().rightIndex, kReviewScans - 1);
    EXPECT_EQ(chartA->Viewport().Visible().points, kReviewScans);
    EXPECT_EQ(chartB->traceCount(), 1);
    EXPECT_DOUBLE_EQ(chartB->xGain(), 0.003);
    // Group B was read on every third scan: 3000 / 3 samples, the last at index 999.
    EXPECT_EQ(chartB->Viewport().Visible().rightIndex, kReviewScans / 3 - 1);
    // The legend reads the span on screen from the file: here all of it.
    EXPECT_DOUBLE_EQ(chartA->Readout(0).minimum, -1);
    EXPECT_DOUBLE_EQ(chartA->Readout(0).maximum, 2);
    EXPECT_DOUBLE_EQ(chartA->Readout(1).latest, 0.5);
    for (const auto *chart : {chartA, chartB}) {
        ASSERT_EQ(chart->Markers().size(), 1u) << "the file's marker on each chart";
        EXPECT_DOUBLE_EQ(chart->Markers()[0].seconds, 1.5);
        EXPECT_EQ(chart->Markers()[0].text, "valve open");
    }

    // Only the file name appears, without its folder. The recording time itself depends on when
    // the test runs, so just the text before it and the closing UTC are compared.
    const QString banner = review->Banner().Text();
    EXPECT_TRUE(banner.startsWith(QString("Reviewing %1 — 3.0 s, recorded ").arg(QString::fromStdString(path).section('/', -1))))
        << banner.toStdString();
    EXPECT_TRUE(banner.endsWith(" UTC")) << banner.toStdString();
    EXPECT_TRUE(review->Banner().isVisible());
    EXPECT_EQ(review->Banner().accessibleName(), "Recording under review");
    // Start and Stop are both disabled during a review, so no acquisition can be started into
    // charts that show a file.
    EXPECT_FALSE(ControlEnabled(kReviewStart));
    EXPECT_FALSE(ControlEnabled(kReviewStop));
    EXPECT_TRUE(review->CloseAction().isEnabled());
}

INSTANTIATE_TEST_SUITE_P(BinaryAndCsv, ReviewFormats, ::testing::Values(RecordingFormat::Binary, RecordingFormat::Csv));

TEST_F(ReviewTest, KeysScrollAndZoomTheFileAndTheReadoutsFollowTheSpanShown) {
    const std::string path = folder / "run.tvk";
    WriteReviewFile(path, RecordingFormat::Binary);
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);
    chartA->setFocus();
    // The zoom has to leave fewer than 1500 points in view. Only then does a span at either end
    // lie within one half of the file, where channel 0 has a single level.
    for (int zoom = 0; zoom < 5; ++zoom) QTest::keyClick(chartA, Qt::Key_Plus);
    const tovanek::chart::VisibleSpan zoomed = chartA->Viewport().Visible();
    EXPECT_TRUE(chartA->Viewport().View().IsPaused());
    EXPECT_LT(zoomed.points, kReviewScans / 2);
    // Scrolled back to the file's start, where channel 0 reads -1 V only.
    for (int page = 0; page < 10; ++page) QTest::keyClick(chartA, Qt::Key_PageUp);
    const tovanek::chart::VisibleSpan start = chartA->Viewport().Visible();
    // The right index less the points plus one is the leftmost index in view. It must be exactly
    // 0: paging up stops at the first sample and does not run past it.
    EXPECT_EQ(start.rightIndex - start.points + 1, 0);
    EXPECT_DOUBLE_EQ(chartA->Readout(0).maximum, -1);
    // And forward to its end, where it reads 2 V.
    for (int page = 0; page < 10; ++page) QTest::keyClick(chartA, Qt::Key_PageDown);
    EXPECT_EQ(chartA->Viewport().Visible().rightIndex, kReviewScans - 1);
    // A minimum of 2 V means that no -1 V sample is counted any more, so the readout was worked
    // out again for the new span.
    EXPECT_DOUBLE_EQ(chartA->Readout(0).minimum, 2);
    // The whole file again, as the live view of a recording is.
    QTest::keyClick(chartA, Qt::Key_End);
    EXPECT_EQ(chartA->Viewport().Visible().points, kReviewScans);
}

TEST_F(ReviewTest, CursorsMeasureTheFileAndHiddenTracesAreNotDrawn) {
    const std::string path = folder / "run.tvk";
    WriteReviewFile(path, RecordingFormat::Binary);
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);
    // The plot rectangle read next is only meaningful once the chart has been laid out on screen.
    ProcessEventsUntil([&] { return chartA->isVisible(); });
    const QRect plot = chartA->Viewport().Axes().plot;
    // One eighth in from either edge is near scans 375 and 2625, on both sides of the step at
    // 1500. Channel 0 thus differs by 2 - (-1) = 3 V, while the constant channel 1 gives 0. The
    // plain click sets one cursor and the click with Ctrl the other.
    QTest::mouseClick(chartA, Qt::LeftButton, {}, QPoint(plot.left() + plot.width() / 8, plot.center().y()));
    QTest::mouseClick(chartA, Qt::LeftButton, Qt::ControlModifier, QPoint(plot.right() - plot.width() / 8, plot.center().y()));
    EXPECT_TRUE(ProcessEventsUntil([&] { return chartA->accessibleDescription().contains("Sim1/ai0: Δv = 3.000 V"); }))
        << chartA->accessibleDescription().toStdString();
    EXPECT_TRUE(chartA->accessibleDescription().contains("Sim1/ai1: Δv = 0.000 V")) << chartA->accessibleDescription().toStdString();

    // Counts the pixels that have exactly the trace's colour. Pixels blended at the edge of a line
    // do not count, which is why the check below asks for a share of the plot's width and not for
    // an exact number.
    const auto inkOf = [&](int trace) {
        const QImage picture = chartA->grab(plot).toImage();
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) pixels += picture.pixelColor(x, y) == chartA->TraceColour(trace);
        return pixels;
    };
    EXPECT_GT(inkOf(0), plot.width() / 2);
    chartA->SetTraceVisible(0, false);
    // Zero also requires that nothing else inside the plot is painted in this trace's colour.
    EXPECT_EQ(inkOf(0), 0);
}

TEST_F(ReviewTest, ClosingGivesTheChartsAndControlsBackForAcquisition) {
    const std::string path = folder / "run.tvk";
    WriteReviewFile(path, RecordingFormat::Binary);
    // Three traces, a gain of 0.25 and a range of ±2 all differ from what the file brings (two
    // traces, 0.001, ±10), so finding them again after closing shows that they were put back.
    chartA->setTraceCount(3);
    chartA->setXGain(0.25);
    chartA->setYRange(-2, 2);
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);
    EXPECT_NE(root->windowTitle(), "Review panel");
    review->Banner().CloseButton().click();

    EXPECT_FALSE(review->IsReviewing());
    EXPECT_FALSE(chartA->ShowsRecorded());
    EXPECT_FALSE(review->Banner().isVisible());
    EXPECT_EQ(chartA->traceCount(), 3);
    EXPECT_DOUBLE_EQ(chartA->xGain(), 0.25);
    EXPECT_DOUBLE_EQ(chartA->yMaximum(), 2);
    // An index of -1 means the chart holds no points: none of the file's samples stay behind as if
    // they had been acquired.
    EXPECT_EQ(chartA->NewestIndex(), -1);
    EXPECT_TRUE(ControlEnabled(kReviewStart));
    EXPECT_TRUE(ControlEnabled(kReviewStop));
    EXPECT_FALSE(review->CloseAction().isEnabled());
    EXPECT_EQ(root->windowTitle(), "Review panel");
    // Points appended from now on are the chart's own again.
    const double values[] = {1, 2, 3};
    // Three values for three traces make one point, so the newest index goes from -1 to 0.
    chartA->Append(values, 3, 0, 0);
    EXPECT_EQ(chartA->NewestIndex(), 0);
}

TEST_F(ReviewTest, AFileIsRefusedWhileAnAcquisitionRuns) {
    const std::string path = folder / "run.tvk";
    WriteReviewFile(path, RecordingFormat::Binary);
    // Dimming Start is all the test does to stand for a running acquisition, so the refusal hinges
    // on the state of that control.
    UiSetAttribute(panel, kReviewStart, UI_ATTR_DIMMED, 1);
    EXPECT_EQ(UiOpenRecording(panel, path.c_str()), 0);
    EXPECT_TRUE(LastNoticeText().contains("an acquisition is running")) << LastNoticeText().toStdString();
    EXPECT_FALSE(chartA->ShowsRecorded());
    // Stop must stay usable after the refusal, or the running acquisition could not be ended from
    // the panel.
    EXPECT_TRUE(ControlEnabled(kReviewStop));
}

TEST_F(ReviewTest, ABadFileGivesOneMessageNamingTheFileAndThePlace) {
    const std::string good = folder / "good.tvk";
    WriteReviewFile(good, RecordingFormat::Binary);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char *name;
        std::string bytes;
        const char *place;
    } unreadable[] = {
        {"short.tvk", bytes.substr(0, 5), "byte 0"},
        {"not-a-recording.csv", "hello,world\n1,2,3\n", "line 1"},
        {"empty.csv", "", "line 1"},
    };
    for (const auto &bad : unreadable) {
        const std::string path = folder / bad.name;
        // The temporary stream is destroyed at the end of this statement, which closes the file,
        // so the open below sees all of its bytes.
        std::ofstream(path, std::ios::binary) << bad.bytes;
        DismissNotices();
        EXPECT_EQ(UiOpenRecording(panel, path.c_str()), 0) << bad.name;
        EXPECT_TRUE(LastNoticeText().startsWith(QString::fromStdString(path))) << LastNoticeText().toStdString();
        EXPECT_TRUE(LastNoticeText().contains(bad.place)) << LastNoticeText().toStdString();
        // A failed open must leave the panel as it was: no review begun and Start still enabled.
        EXPECT_FALSE(review->IsReviewing());
        EXPECT_TRUE(ControlEnabled(kReviewStart));
    }
    DismissNotices();
    EXPECT_EQ(UiOpenRecording(panel, (folder / "missing.tvk").c_str()), 0);
    EXPECT_TRUE(LastNoticeText().contains("cannot be opened"));

    // Damage inside a block is found when that block is first read, at open or while drawing: one
    // message, and the rest of the file stays on screen.
    std::string damaged = bytes;
    // Changes one byte in 97 across the middle half of the file; XOR with a nonzero value alters
    // each byte it touches. The first and last quarters stay as written.
    for (size_t at = damaged.size() / 4; at < damaged.size() * 3 / 4; at += 97) damaged[at] ^= 0x5a;
    const std::string path = folder / "damaged.tvk";
    std::ofstream(path, std::ios::binary) << damaged;
    DismissNotices();
    // The result is not checked, because the damage may be met during this call or only at a later
    // repaint. What counts is that the message appears.
    UiOpenRecording(panel, path.c_str());
    chartA->repaint();
    EXPECT_TRUE(ProcessEventsUntil([&] { return LastNoticeText().startsWith(QString::fromStdString(path) + ": byte "); }));
    DismissNotices();
    chartA->repaint();
    // A message that must not come cannot be waited for, so the events get a fixed 50 ms in which
    // a second report would show up.
    QTest::qWait(50);
    EXPECT_TRUE(LastNoticeText().isEmpty()) << "the same damage was reported again";
}

TEST_F(ReviewTest, ARecordingStillBeingWrittenGrowsOnScreen) {
    const std::string path = folder / "growing.tvk";
    ASSERT_TRUE(RecordingBegin(ReviewSetup(path, RecordingFormat::Binary)));
    AddReviewScans(0, 1000, 500);
    std::string error;
    // Scans pass through a queue before they reach the file. Opening the file afresh until a
    // reader finds all 1000 makes the index of 999 below certain rather than a matter of timing.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        auto reader = OpenRecording(path, error);
        return reader && reader->SampleCount(0) == 1000;
    }, 5000));
    ASSERT_EQ(UiOpenRecording(panel, path.c_str()), 1);
    EXPECT_EQ(chartA->NewestIndex(), 999);
    // 1.2 s lies within the second batch, at scan 1200, so neither the marker nor its samples
    // existed when the file was opened.
    RecordingAddMarker(1.2, "later");
    AddReviewScans(1000, 2000, 500);
    EXPECT_TRUE(ProcessEventsUntil([&] { return chartA->Viewport().Visible().rightIndex == 1999; }, 5000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return chartA->Markers().size() == 1; }, 5000)) << "a marker written since";
    // The view showed the whole file, so it widens with it: 2000 points from the first scan on,
    // not a window of 1000 that moves along.
    EXPECT_EQ(chartA->Viewport().Visible().points, 2000);
    EXPECT_TRUE(review->Banner().Text().endsWith(", still being written")) << review->Banner().Text().toStdString();
    // Nothing is reopened after this. The review has to notice by itself that the recording has
    // ended, drop the note from the banner and show the final length, 2000 scans or 2.0 s.
    RecordingEnd("stopped");
    EXPECT_TRUE(ProcessEventsUntil([&] { return !review->Banner().Text().contains("still being written"); }, 5000));
    EXPECT_TRUE(review->Banner().Text().contains("— 2.0 s")) << review->Banner().Text().toStdString();
}

TEST_F(ReviewTest, CtrlOChoosesAFileAndADroppedFileOpensToo) {
    const std::string path = folder / "run.tvk";
    WriteReviewFile(path, RecordingFormat::Binary);
    EXPECT_EQ(review->OpenAction().shortcut(), QKeySequence(QKeySequence::Open));
    // The dialog is modal: it is answered from a timer that runs inside its own loop.
    QTimer answer;
    // Only used to word the failure: it tells a dialog that never appeared from a chosen file that
    // was not opened.
    bool asked = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog || !dialog->isVisible()) continue;
            asked = true;
            // The whole path typed into the name field, as selectFile would pair the name with a folder
            // that the dialog may still be changing to; accepted as it is, rather than through accept(),
            // which waits for the dialog's own listing of the folder.
            auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
            // In a lambda the ASSERT returns from this one timer call, not from the test.
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            // QFileDialog declares done() as protected while QDialog has it public, hence the
            // cast. The function is virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        }
    });
    // Started before the keys are sent, as the call that opens the dialog does not return until it
    // is answered. The timer repeats every 20 ms, so it does not matter when the dialog appears.
    answer.start(20);
    root->activateWindow();
    // Qt delivers shortcuts only to the active window; without this wait the key sequence could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    QTest::keySequence(root, QKeySequence::Open);
    EXPECT_TRUE(ProcessEventsUntil([&] { return review->IsReviewing(); })) << (asked ? "chosen, not opened" : "no dialog");
    // Ends the first review, so that IsReviewing() turning true again can only be the work of the
    // drop.
    review->Close();

    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // A drop reaches only the window that took the drag when it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the events can live on the stack and their accepted
    // state can be read straight away.
    QApplication::sendEvent(root, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(root, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop has to be accepted at once, but the file may open a little later, so the review is
    // waited for.
    EXPECT_TRUE(ProcessEventsUntil([&] { return review->IsReviewing(); })) << LastNoticeText().toStdString();
}

TEST(ReviewText, DurationsReadAsAPersonSaysThem) {
    EXPECT_EQ(tovanek::ui::DurationText(2.999), "3.0 s");
    // Short durations keep one decimal, as 2.999 does when it becomes 3.0; at 42.4 s only whole
    // seconds are given.
    EXPECT_EQ(tovanek::ui::DurationText(42.4), "42 s");
    EXPECT_EQ(tovanek::ui::DurationText(782), "13 min 2 s");
    // 3605 is 3600 + 0 * 60 + 5. The zero minutes are kept between the hours and the seconds.
    EXPECT_EQ(tovanek::ui::DurationText(3605), "1 h 0 min 5 s");
    // The time stamp is cut to the minute, 14:03:05.250 becoming 14:03, and 782 s is 13 * 60 + 2.
    EXPECT_EQ(tovanek::ui::ReviewBannerText("run.tvk", 782, "2026-12-17T14:03:05.250Z", false),
              "Reviewing run.tvk — 13 min 2 s, recorded 2026-12-17 14:03 UTC");
    // With no start time known, the "recorded" part is left out entirely instead of being shown
    // blank.
    EXPECT_EQ(tovanek::ui::ReviewBannerText("old.csv", 5, "", true), "Reviewing old.csv — 5.0 s, still being written");
}

}  // namespace
