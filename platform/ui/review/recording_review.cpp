// Review takes over the charts only while a file is shown and gives back what it changed, so the next
// Start sets them up exactly as it always did. Nothing here touches a driver task or the timer.
#include "review/recording_review.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "review/review_markers.h"
#include "review/review_text.h"
#include "ui.h"

namespace tovanek::ui {
namespace {

// Shows a recording on the panel's charts and keeps it current while the file grows. The menu and
// a dropped file both lead to Open, which pairs the file's groups with charts by group name, saves
// and replaces those charts' settings, and dims the marked controls. A file without an end then
// stays under a poll that refreshes charts, markers and banner. A non-null reader_ is what
// "reviewing" means; the traces behind the charts share it, and Close undoes Open's changes from
// the saved settings, so one must precede the next file.
const char kDimmedProperty[] = "dimmedWhileReviewing";
const char kOpenFailedTitle[] = "Cannot open recording";

void Notify(const char *title, const QString &message) { UiShowNotice(title, message.toUtf8().constData()); }

// The first local file among dropped items.
QString DroppedFile(const QMimeData *data) {
    // An empty result means "not ours": the event filter then lets the event pass on to the
    // window.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// The device's range in volts, from the channels that give one; the values themselves where none does.
std::pair<double, double> VoltsRange(const recording::GroupInfo &group, RecordingTraces &traces) {
    double lowest = INFINITY, highest = -INFINITY;
    for (const recording::ChannelInfo &channel : group.channels) {
        if (std::isfinite(channel.minimum)) lowest = std::min(lowest, channel.minimum);
        if (std::isfinite(channel.maximum)) highest = std::max(highest, channel.maximum);
    }
    if (chart::StripChart::IsValidRange(lowest, highest)) return {lowest, highest};
    // Bounds found above are kept, so a channel that gave only a minimum still counts. An empty
    // file asks for points 0 to -1, which yields summaries with a count of 0.
    const auto summaries = traces.SpanSummary(0, traces.PointCount() - 1);
    for (size_t channel = 0; channel < summaries.size() && channel < group.channels.size(); ++channel) {
        const recording::ChannelInfo &info = group.channels[channel];
        if (summaries[channel].count == 0 || info.scale == 0) continue;
        // Recorded values are already scaled, so they are turned back into volts: 25 with scale 10
        // and offset 5 is 2 V. Each end goes through both min and max because a negative scale
        // swaps them.
        for (double value : {summaries[channel].minimum, summaries[channel].maximum}) {
            lowest = std::min(lowest, (value - info.offset) / info.scale);
            highest = std::max(highest, (value - info.offset) / info.scale);
        }
    }
    // A flat signal would give a range without height: a constant 2 V is shown from 1 to 3.
    if (lowest == highest) return {lowest - 1, highest + 1};
    if (chart::StripChart::IsValidRange(lowest, highest)) return {lowest, highest};
    return {-10, 10};
}

// A clocked group's period is exact; a timer-paced group's is its interval, or what its first two scans
// say when the file gives none (as older CSV files do not).
double SecondsPerPoint(const recording::GroupInfo &group, recording::RecordingReader &reader, size_t index) {
    // 1000 Hz gives 0.001 s, an interval of 250 ms gives 0.25 s, and first scans at 0 s and 0.5 s
    // give 0.5 s. With fewer than two scans, a failed read or times that do not rise, 1 s per
    // point stands in.
    if (group.rateHz > 0) return 1 / group.rateHz;
    if (group.intervalMs > 0) return group.intervalMs / 1000;
    std::vector<double> seconds, values;
    std::string ignored;
    if (reader.SampleCount(index) >= 2 && reader.ReadSamples(index, 0, 2, seconds, values, ignored) && seconds[1] > seconds[0])
        return seconds[1] - seconds[0];
    return 1;
}

}  // namespace

RecordingReview::RecordingReview(QWidget &root) : QObject(&root), root_(root), banner_(new ReviewBanner(&root)) {
    // Of() finds the review by this name among the root's direct children, so name and parent must
    // both stay as they are.
    setObjectName("recordingReview");
    banner_->hide();
    if (auto *layout = qobject_cast<QBoxLayout *>(root.layout())) layout->insertWidget(0, banner_);
    connect(banner_, &ReviewBanner::closeRequested, this, &RecordingReview::Close);
    AddMenu();
    root.setAcceptDrops(true);
    root.installEventFilter(this);
    poll_.setInterval(kPollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &RecordingReview::Poll);
}

RecordingReview *RecordingReview::Of(QWidget &root) { return root.findChild<RecordingReview *>("recordingReview", Qt::FindDirectChildrenOnly); }

void RecordingReview::AddMenu() {
    auto *bar = new QMenuBar(&root_);
    bar->setAccessibleName("Menu bar");
    if (root_.layout()) root_.layout()->setMenuBar(bar);
    QMenu *file = bar->addMenu("&File");
    openAction_ = file->addAction("&Open recording…", this, &RecordingReview::ChooseFile);
    openAction_->setShortcut(QKeySequence::Open);
    openAction_->setShortcutContext(Qt::WindowShortcut);
    closeAction_ = file->addAction("&Close recording", this, &RecordingReview::Close);
    closeAction_->setEnabled(false);
    // The shortcut works wherever the focus is in the window, menu bar shown or not.
    root_.addAction(openAction_);
}

void RecordingReview::ChooseFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Tovanek";
    const QString path = QFileDialog::getOpenFileName(&root_, "Open recording", folder,
                                                      "Recordings (*.tvk *.csv);;All files (*)");
    if (!path.isEmpty()) Open(path);
}

bool RecordingReview::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &root_) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (DroppedFile(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        // Not inside the drop: a notice or a redraw would otherwise run within the drag's own loop.
        QTimer::singleShot(0, this, [this, path] { Open(path); });
        return true;
    }
    return false;
}

// Start is dimmed from a Start until its Stop: a running acquisition is never ended by opening a file,
// as it may be recording.
bool RecordingReview::AcquisitionRunning() const {
    // Review itself disables the controls tested below; without this exit, a second file could not
    // be opened while one is shown.
    if (IsReviewing()) return false;
    const auto controls = root_.findChildren<QWidget *>();
    return std::any_of(controls.begin(), controls.end(), [](QWidget *control) {
        return control->property(kDimmedProperty).toBool() && !control->isEnabled();
    });
}

bool RecordingReview::Open(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    if (AcquisitionRunning()) {
        Notify(kOpenFailedTitle, name + " is not opened: an acquisition is running. Stop it first, then open the recording.");
        return false;
    }
    std::string error;
    // Opened into a local first, so that a file that cannot be read leaves the recording now on
    // screen untouched.
    std::unique_ptr<recording::RecordingReader> reader = recording::OpenRecording(QFile::encodeName(path).toStdString(), error);
    if (!reader) {
        Notify(kOpenFailedTitle, QString::fromStdString(error));
        return false;
    }
    // Must come before ShowGroup and the title change: both save what they find, which would
    // otherwise be the previous recording's settings and title instead of the panel's own.
    Close();
    reader_ = std::move(reader);
    fileName_ = name;
    grew_ = false;
    // A new file may fail with the same words as the last one, and the operator has to hear of it
    // again.
    lastReport_.clear();
    const auto charts = root_.findChildren<chart::StripChart *>();
    const std::vector<recording::GroupInfo> &groups = reader_->Info().groups;
    for (size_t group = 0; group < groups.size(); ++group) {
        // The first chart with the group's name gets it; a group without a chart is passed over,
        // as is one without channels, since ShowGroup reads the first channel's unit.
        const auto chart = std::find_if(charts.begin(), charts.end(), [&](chart::StripChart *shown) {
            return shown->group().toStdString() == groups[group].name;
        });
        if (chart != charts.end() && !groups[group].channels.empty()) ShowGroup(group, **chart);
    }
    Dim(true);
    titleBefore_ = root_.windowTitle();
    root_.setWindowTitle(name + " — " + titleBefore_);
    markersHandedOn_ = 0;
    HandOnMarkers();
    UpdateBanner();
    banner_->show();
    closeAction_->setEnabled(true);
    // No end is recorded, so more may still be appended.
    if (reader_->Info().ended.empty()) poll_.start();
    return true;
}

void RecordingReview::ShowGroup(size_t group, chart::StripChart &chart) {
    const recording::GroupInfo &info = reader_->Info().groups[group];
    // The chart's settings are read here, before any setter below runs; Close can give back only
    // what this holds.
    ShownGroup shown{&chart, std::make_shared<RecordingTraces>(reader_, group, [this](const std::string &error) { Report(error); }),
                     {chart.traceCount(), chart.xGain(), chart.yMinimum(), chart.yMaximum(), chart.Scalings(), chart.Unit(), chart.LegendNames()}};
    std::vector<chart::TraceScaling> scalings;
    QStringList names;
    for (const recording::ChannelInfo &channel : info.channels) {
        scalings.push_back({channel.scale, channel.offset});
        names.append(QString::fromStdString(channel.name));
    }
    const auto [minimum, maximum] = VoltsRange(info, *shown.traces);
    chart.setTraceCount(static_cast<int>(info.channels.size()));
    // The chart has one unit for all its traces, and the first channel's is taken.
    chart.SetScalings(std::move(scalings), QString::fromStdString(info.channels.front().unit));
    chart.setYRange(minimum, maximum);
    chart.setXGain(SecondsPerPoint(info, *reader_, group));
    chart.SetTraceNames(names);
    chart.ShowRecorded(shown.traces);
    // Moved last, because the calls above still use shown.traces.
    shown_.push_back(std::move(shown));
}

void RecordingReview::Close() {
    // Open calls this whether or not a file is shown; without a file there is nothing saved to
    // give back.
    if (!IsReviewing()) return;
    poll_.stop();
    for (ShownGroup &shown : shown_) {
        if (!shown.chart) continue;
        chart::StripChart &chart = *shown.chart;
        const ChartSettings &before = shown.before;
        chart.StopShowingRecorded();
        chart.SetScalings(before.scalings, before.unit);
        chart.setYRange(before.minimum, before.maximum);
        chart.setXGain(before.gain);
        chart.setTraceCount(before.traceCount);
        chart.SetTraceNames(before.names);
    }
    // The order matters: without a reader HandOnMarkers passes an empty list, which clears the
    // markers, and it finds the charts through shown_, so that is emptied only afterwards. The
    // traces hold the reader too, so this reset alone need not destroy it.
    reader_.reset();
    HandOnMarkers();
    shown_.clear();
    Dim(false);
    root_.setWindowTitle(titleBefore_);
    banner_->hide();
    closeAction_->setEnabled(false);
}

void RecordingReview::Dim(bool dimmed) {
    if (!dimmed) {
        // Each control returns to its own earlier state: with Start enabled and Stop disabled
        // before, Stop stays disabled. Controls destroyed meanwhile are null here and skipped.
        for (const auto &[control, enabled] : dimmed_)
            if (control) control->setEnabled(enabled);
        dimmed_.clear();
        return;
    }
    for (QWidget *control : root_.findChildren<QWidget *>()) {
        if (!control->property(kDimmedProperty).toBool()) continue;
        // The state is noted before disabling. A second Dim(true) without a Dim(false) between
        // would note the dimmed state as the one to restore.
        dimmed_.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
}

void RecordingReview::Poll() {
    if (!reader_) return;
    std::vector<int64_t> before;
    // Counts are taken before Refresh because the traces ask the shared reader, whose count moves
    // with it. A group going from 1000 to 1200 points is told to its chart; one still at 1000 is
    // not.
    for (const ShownGroup &shown : shown_) before.push_back(shown.traces->PointCount());
    std::string error;
    if (!reader_->Refresh(error)) {
        // Polling ends at the first failure, but the review stays open with what was read so far.
        poll_.stop();
        return Report(error);
    }
    for (size_t at = 0; at < shown_.size(); ++at) {
        if (shown_[at].traces->PointCount() == before[at] || !shown_[at].chart) continue;
        shown_[at].chart->RecordedGrew();
        grew_ = true;
    }
    if (!reader_->Info().ended.empty()) poll_.stop();
    HandOnMarkers();
    UpdateBanner();
}

void RecordingReview::UpdateBanner() {
    double seconds = 0;
    // The longest shown group gives the length: groups ending at 12.5 s and 30 s make 30 s.
    for (const ShownGroup &shown : shown_) seconds = std::max(seconds, shown.traces->LastSeconds());
    // Growth must have been seen: a file merely left without an end is not called growing.
    const bool growing = grew_ && reader_->Info().ended.empty();
    banner_->SetText(ReviewBannerText(fileName_, seconds, reader_->Info().started, growing));
}

void RecordingReview::HandOnMarkers() {
    const size_t count = reader_ ? reader_->Info().markers.size() : 0;
    // Only the number of markers is compared, yet the whole list is handed on when it changes.
    // Without a reader this exit is skipped, so that closing always clears the charts.
    if (reader_ && count == markersHandedOn_) return;
    std::vector<chart::StripChart *> charts;
    for (const ShownGroup &shown : shown_)
        if (shown.chart) charts.push_back(shown.chart);
    ShowRecordedMarkers(reader_ ? reader_->Info().markers : std::vector<recording::Marker>{}, charts);
    markersHandedOn_ = count;
}

// A damaged block is met again on every frame that reaches it: the operator hears of it once.
void RecordingReview::Report(const std::string &error) {
    if (error == lastReport_) return;
    // Stored before the notice, so that a redraw meeting the same error while it is up stays
    // silent. Only the latest text is kept: two errors that alternate are each shown again.
    lastReport_ = error;
    Notify("Recording cannot be read", QString::fromStdString(error));
}

}  // namespace tovanek::ui
