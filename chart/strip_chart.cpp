// Strip chart behaviour.
//
// Appends only store values and mark the chart dirty; its frame pacer decides when the picture is
// prepared and shown (at most once per display frame, and between deliveries of points). New points
// repaint only the plot and the time labels under it. Bringing the image up to date scrolls it by the
// columns that the new points take and draws only those points; the whole image is redrawn only after a
// resize, a new range, trace count or time scale, or when the traces did not all advance together.
//
// Points sit at their true time: appended in a slot of a schedule, the first value each trace takes
// lands at the slot's nominal time on the chart's own time axis, so a missed slot leaves a gap (NaN
// points, which are never joined across) and later points keep their places.
#include "chart/strip_chart.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "chart/chart_analysis.h"
#include "chart/chart_context_menu.h"
#include "chart/chart_description.h"
#include "chart/chart_input.h"
#include "chart/marker_painter.h"
#include "chart/pause_button.h"
#include "chart/paused_plot.h"

namespace tovanek::chart {
namespace {

constexpr int kDescriptionIntervalMs = 250;
// The legend asks for what its columns need, but the plot keeps most of the chart.
constexpr double kMostLegendShare = 0.4;
constexpr int kButtonGap = 2;
// The measurement table, when shown, takes this share of the chart's height under the plot.
constexpr double kTableShare = 0.35;
// A slot further from the anchor than this many points starts a new time axis rather than overflow.
constexpr double kLargestStep = 1e15;

}  // namespace

StripChart::StripChart(QWidget *parent)
    : QWidget(parent), legend_(statistics_, this), pauseButton_(new PauseButton(Viewport())),
      analysis_(new ChartAnalysis(Viewport())), contextMenu_(new ChartContextMenu(Viewport())) {
    connect(&legend_, &TraceLegend::toggleRequested, this, [this](int trace) { SetTraceVisible(trace, !IsTraceVisible(trace)); });
    setMinimumSize(120, 80);
    // Each paint covers every pixel, so the group box behind need not be repainted on every frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ResetHistory(1);
    new ChartInput(Viewport());  // owned by this chart, as its QObject child
    // Installed last, so it acts first: in the spectrum view A, B, Escape and clicks place its cursors.
    installEventFilter(analysis_);
    connect(&describeTimer_, &QTimer::timeout, this, &StripChart::DescribeIfChanged);
    describeTimer_.start(kDescriptionIntervalMs);
    connect(&view_, &ChartView::changed, this, [this] {
        describedGeneration_ = UINT64_MAX;
        RefreshRecordedReadouts();
        axesChanged_ = true;
        RequestFullRedraw();
    });
    connect(analysis_, &ChartAnalysis::shownChanged, this, [this] {
        LayOutControls();
        RequestFullRedraw();
        DescribeNow();
    });
    connect(analysis_, &ChartAnalysis::analysed, this, &StripChart::DescribeNow);
    // Tab follows the screen: the buttons above the legend, the legend, then the table under the plot.
    SpectrumControls &controls = analysis_->Controls();
    setTabOrder(pauseButton_, &controls.SpectrumButton());
    setTabOrder(&controls.SpectrumButton(), &controls.TableButton());
    setTabOrder(&controls.TableButton(), &controls.SettingsButton());
    setTabOrder(&controls.SettingsButton(), &legend_);
    setTabOrder(&legend_, &analysis_->Table());
}

StripChart::~StripChart() {
    if (pacer_) pacer_->Leave(this);
}

void StripChart::SetPacer(FramePacer *pacer) {
    if (pacer_) pacer_->Leave(this);
    pacer_ = pacer;
    if (pacer_) pacer_->Join(this);
}

void StripChart::SetRowWriter(std::shared_ptr<const ChartRowWriter> writer) { contextMenu_->SetRowWriter(std::move(writer)); }

bool StripChart::IsValidGain(double secondsPerPoint) { return std::isfinite(secondsPerPoint) && secondsPerPoint > 0; }

bool StripChart::IsValidRange(double minimum, double maximum) {
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum;
}

void StripChart::setPointsPerScreen(int points) {
    if (points < 1 || points > kMaximumPointsPerScreen) return;
    pointsPerScreen_ = points;
    ResetHistory(traces_.size());
}

void StripChart::setTraceCount(int traces) {
    if (!IsValidTraceCount(traces)) return;
    ResetHistory(static_cast<size_t>(traces));
}

void StripChart::setHistoryBudget(size_t points, size_t summaries) {
    if (points) pointBudget_ = points;
    if (summaries) summaryBudget_ = summaries;
    ResetHistory(traces_.size());
}

// Each trace is built in place: a history owns its blocks and is never copied.
void StripChart::ResetHistory(size_t traces) {
    const size_t held = static_cast<size_t>(HeldPoints(traces));
    const size_t summarised = std::max<size_t>(1, summaryBudget_ / traces);
    const double groupsAtStart = std::ceil(kSummariesMadeAtStartSeconds / xGain_ / SummaryRing::kGroupPoints) + 1;
    const size_t madeAtStart = groupsAtStart < static_cast<double>(summarised) ? static_cast<size_t>(groupsAtStart) : summarised;
    traces_.clear();
    traces_.reserve(traces);
    for (size_t trace = 0; trace < traces; ++trace) traces_.emplace_back(held, summarised);
    summaryPreparer_.Start(madeAtStart);
    pendingPoints_.assign(traces, 0);
    palette_.Fit(static_cast<int>(traces));
    palette_.ShowAll();
    statistics_.Reset(traces);
    // A new history holds none of the points that a held view or the cursors referred to.
    view_.SetPaused(Live(), false);
    cursors_.ClearMeasures();
    SetMarkers({});
    RefreshLegend();
    RestartTimeAxis();
}

void StripChart::SetMarkers(std::vector<ChartMarker> markers) {
    if (markers.empty() && markers_.empty()) return;
    std::stable_sort(markers.begin(), markers.end(),
                     [](const ChartMarker &one, const ChartMarker &other) { return one.seconds < other.seconds; });
    markers_ = std::move(markers);
    update(AxesArea());
    DescribeNow();
    emit markersChanged();
}

// Markers come in time order while live, so this is an append but for a marker set late.
void StripChart::AddMarker(ChartMarker marker) {
    const auto after = std::upper_bound(markers_.begin(), markers_.end(), marker.seconds,
                                        [](double seconds, const ChartMarker &each) { return seconds < each.seconds; });
    markers_.insert(after, std::move(marker));
    update(AxesArea());
    DescribeNow();
    emit markersChanged();
}

double StripChart::AxisSecondsAt(double scheduleSeconds) const {
    if (!anchor_.set) return scheduleSeconds;
    return static_cast<double>(anchor_.index) * xGain_ + (scheduleSeconds - anchor_.seconds);
}

void StripChart::ShowMarker(int position) {
    if (position < 0 || static_cast<size_t>(position) >= markers_.size()) return;
    CentreOn(markers_[static_cast<size_t>(position)].seconds);
}

void StripChart::CentreOn(double seconds) {
    if (std::isfinite(seconds)) view_.CentreOn(Live(), seconds / xGain_);
}

void StripChart::ShowRecorded(std::shared_ptr<RecordedTraces> traces) {
    recorded_ = std::move(traces);
    statistics_.Reset(traces_.size());
    cursors_.ClearMeasures();
    view_.SetPaused(Live(), false);
    RefreshRecordedReadouts();
    RequestFullRedraw();
    DescribeNow();
    analysis_->RequestRefresh();
}

// A view that follows the file shows a new span, which the spectrum and table follow; a held one stays.
void StripChart::RecordedGrew() {
    if (!recorded_) return;
    RefreshRecordedReadouts();
    RequestFullRedraw();
    if (!view_.IsPaused()) analysis_->RequestRefresh();
}

void StripChart::StopShowingRecorded() {
    if (!recorded_) return;
    recorded_.reset();
    ResetHistory(traces_.size());
}

// The legend's readouts describe the span on screen, as the whole recording is never held.
void StripChart::RefreshRecordedReadouts() {
    if (!recorded_) return;
    const VisibleSpan span = view_.Span(Live());
    const std::vector<TraceSummary> summaries = recorded_->SpanSummary(std::max<int64_t>(0, span.rightIndex - span.points + 1), span.rightIndex);
    for (size_t trace = 0; trace < summaries.size(); ++trace) statistics_.Set(trace, summaries[trace]);
    legend_.RefreshReadouts();
}

void StripChart::RestartTimeAxis() {
    std::tie(yMinimum_, yMaximum_) = ScaledRange(scalings_, traceCount(), voltsMinimum_, voltsMaximum_);
    anchor_.set = false;
    legend_.SetRange(yMinimum_, yMaximum_);
    RequestFullRedraw();
}

void StripChart::SetKeyColour(int position, QColor colour) {
    palette_.SetKeyColour(position, colour);
    palette_.Fit(traceCount());
    RefreshLegend();
    RequestFullRedraw();
}

void StripChart::SetTraceNames(const QStringList &names) {
    names_ = names;
    RefreshLegend();
}

void StripChart::SetScalings(std::vector<TraceScaling> scalings, const QString &unit) {
    for (TraceScaling &scaling : scalings)
        if (!scaling.IsUsable()) scaling = {};
    const QString shownUnit = unit.isEmpty() ? QString("V") : unit;
    // The same scalings again, as each Start of a group in volts gives, change nothing, not even the axis.
    if (scalings == scalings_ && shownUnit == unit_) return;
    scalings_ = std::move(scalings);
    unit_ = shownUnit;
    legend_.SetUnit(unit_);
    SpectrumSettings spectrum = analysis_->settings();
    spectrum.unit.name = unit_.toStdString();
    analysis_->SetSettings(spectrum);
    axesChanged_ = true;
    RestartTimeAxis();
    DescribeNow();
}

void StripChart::SetTraceVisible(int trace, bool visible) {
    if (trace < 0 || trace >= traceCount() || IsTraceVisible(trace) == visible) return;
    palette_.SetVisible(trace, visible);
    RefreshLegend();
    RequestFullRedraw();
}

void StripChart::RefreshLegend() {
    legend_.Show(names_, palette_, traceCount());
    DescribeNow();
}

void StripChart::setYMinimum(double minimum) {
    if (!std::isfinite(minimum)) return;
    voltsMinimum_ = minimum;
    RestartTimeAxis();
}

void StripChart::setYMaximum(double maximum) {
    if (!std::isfinite(maximum)) return;
    voltsMaximum_ = maximum;
    RestartTimeAxis();
}

void StripChart::setYRange(double minimum, double maximum) {
    if (!IsValidRange(minimum, maximum)) return;
    voltsMinimum_ = minimum;
    voltsMaximum_ = maximum;
    RestartTimeAxis();
}

void StripChart::setXGain(double secondsPerPoint) {
    if (!IsValidGain(secondsPerPoint)) return;
    xGain_ = secondsPerPoint;
    RestartTimeAxis();
}

void StripChart::setXPrecision(int digits) {
    if (!IsValidPrecision(digits)) return;
    xPrecision_ = digits;
    RequestFullRedraw();
}

// The first slot after a reset anchors the axis at the next index; a slot earlier than the anchor (a
// schedule begun anew) anchors it again. Two appends in one slot, or a slot closer than one point to the
// last, take the next index. Appends outside a schedule never skip.
uint64_t StripChart::IndexForSlot(const PointSlot &slot) {
    const uint64_t next = traces_[0].totalAppended();
    const double seconds = slot.NominalSeconds();
    const double steps = anchor_.set ? std::round((seconds - anchor_.seconds) / xGain_) : -1;
    if (!(steps >= 0 && steps <= kLargestStep)) {
        anchor_ = {true, seconds, next};
        return next;
    }
    return std::max(next, anchor_.index + static_cast<uint64_t>(steps));
}

void StripChart::Append(const double *values, int count, int startIndex, int skipCount, const PointSlot &slot) {
    const size_t stride = static_cast<size_t>(skipCount) + 1;
    if (count > 0 && traces_[0].totalAppended() == 0) firstPointTime_ = std::chrono::system_clock::now();
    if (count > 0 && slot.timed) {
        const uint64_t index = IndexForSlot(slot);
        const size_t receiving = std::min(traces_.size(), static_cast<size_t>(count));
        for (size_t trace = 0; trace < receiving; ++trace) {
            pendingPoints_[trace] += index - std::min(index, traces_[trace].totalAppended());
            traces_[trace].SkipTo(index);
        }
    }
    for (int taken = 0; taken < count; ++taken) {
        const size_t trace = static_cast<size_t>(taken) % traces_.size();
        const double volts = values[static_cast<size_t>(startIndex) + taken * stride];
        const double value = scalings_.empty() ? volts : ScalingOf(scalings_, static_cast<int>(trace)).Apply(volts);
        traces_[trace].Append(value);
        statistics_.Add(trace, value);
        ++pendingPoints_[trace];
    }
    if (alwaysRedrawFully_) RedrawFully();
    ScheduleFrame();
}

void StripChart::RequestFullRedraw() {
    fullRedrawNeeded_ = true;
    axesChanged_ = true;
    ScheduleFrame();
}

// A held view changes only with its view, which asks for a full redraw: new points alone show nothing new.
// The spectrum view repaints when a spectrum arrives, not with new points.
void StripChart::ScheduleFrame() {
    if (analysis_->SpectrumShown() && !axesChanged_) return;
    if (view_.IsPaused() && !fullRedrawNeeded_) return;
    if (pacer_) pacer_->FrameWanted(this);
    else PresentFrame();
}

void StripChart::PrepareFrame() {
    FitPlotImage(Axes().plot);
    BringPlotUpToDate();
    if (!plot_.image().isNull()) preparedNewest_ = NewestIndex();
}

void StripChart::PresentFrame() {
    update(ChangedArea());
    axesChanged_ = false;
}

// New points move the plot and the time labels under it, never the value labels beside it or the legend.
QRegion StripChart::ChangedArea() const {
    const QRect area = AxesArea();
    if (axesChanged_ || !paintedPlot_.isValid()) return area;
    QRegion changed(paintedPlot_);
    changed += QRect(area.left(), paintedPlot_.bottom() + 1, area.width(), area.bottom() - paintedPlot_.bottom());
    return changed;
}

// Statistics count every point taken, so an unchanged count and view mean nothing new to say.
void StripChart::DescribeIfChanged() {
    if (statistics_.generation() != describedGeneration_) DescribeNow();
}

void StripChart::DescribeNow() {
    describedGeneration_ = statistics_.generation();
    const VisibleSpan span = view_.Span(Live());
    const double rightSeconds = static_cast<double>(std::max<int64_t>(span.rightIndex, 0)) * xGain_;
    ChartFacts facts{span.points * xGain_, view_.IsPaused(), rightSeconds, span.yMinimum, span.yMaximum, legend_.Names(), {}, unit_};
    facts.latestValues.reserve(traces_.size());
    for (size_t trace = 0; trace < traces_.size(); ++trace) {
        const TraceHistory &history = traces_[trace];
        if (recorded_) facts.latestValues.push_back(statistics_.Summary(trace).latest);
        else facts.latestValues.push_back(history.size() ? history.At(history.size() - 1) : std::nan(""));
    }
    // A screen reader hears the measurement that the plot shows between cursors A and B.
    const QStringList measured = cursors_.MeasureLines(Contents());
    QString description = measured.isEmpty() ? DescribeChart(facts) : DescribeChart(facts) + " " + measured.join(", ") + ".";
    const double leftSeconds = static_cast<double>(span.rightIndex - span.points + 1) * xGain_;
    if (const QString markers = DescribeMarkers(markers_, leftSeconds, rightSeconds); !markers.isEmpty())
        description += " " + markers;
    const QString analysed = analysis_->Describe();
    setAccessibleDescription(analysed.isEmpty() ? description : description + " " + analysed);
}

void StripChart::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    LayOutControls();
}

// The buttons head the legend, off the plot: they never hide the newest points, and no frame of new
// points has to repaint them. Pause and Spectrum share the first row, the table and settings the second.
void StripChart::LayOutControls() {
    const int legendWidth = std::min(legend_.sizeHint().width(), static_cast<int>(width() * kMostLegendShare));
    const int left = width() - legendWidth;
    const int half = legendWidth / 2;
    const int buttonHeight = std::min(pauseButton_->sizeHint().height(), height() / 4);
    SpectrumControls &controls = analysis_->Controls();
    pauseButton_->setGeometry(left, 0, half, buttonHeight);
    controls.SpectrumButton().setGeometry(left + half, 0, legendWidth - half, buttonHeight);
    controls.TableButton().setGeometry(left, buttonHeight, half, buttonHeight);
    controls.SettingsButton().setGeometry(left + half, buttonHeight, legendWidth - half, buttonHeight);
    const int legendTop = 2 * buttonHeight + kButtonGap;
    legend_.setGeometry(left, legendTop, legendWidth, height() - legendTop);
    const int tableHeight = analysis_->TableShown() ? static_cast<int>(height() * kTableShare) : 0;
    analysis_->Table().setGeometry(0, height() - tableHeight, left, tableHeight);
    fullRedrawNeeded_ = true;
    axesChanged_ = true;
}

QRect StripChart::AxesArea() const {
    const int tableHeight = analysis_->TableShown() ? analysis_->Table().height() : 0;
    return rect().adjusted(0, 0, -legend_.width(), -tableHeight);
}

AxesView StripChart::ShownAxes() const {
    const VisibleSpan span = ShownSpan();
    return {span.yMinimum, span.yMaximum, span.rightIndex, span.points, xGain_, xPrecision_, unit_};
}

// A live frame prepared after one tick and shown after the next shows the newest point of its picture.
VisibleSpan StripChart::ShownSpan() const {
    VisibleSpan span = view_.Span(Live());
    if (!view_.IsPaused() && preparedNewest_) span.rightIndex = *preparedNewest_;
    return span;
}

int64_t StripChart::NewestIndex() const {
    if (recorded_) return recorded_->PointCount() - 1;
    return static_cast<int64_t>(traces_[0].totalAppended()) - 1;
}

int64_t StripChart::HeldPoints(size_t traces) const { return static_cast<int64_t>(std::max<size_t>(1, pointBudget_ / traces)); }

// A recording's "live" span is the whole of it: the view that follows it as it grows.
LiveSpan StripChart::Live() const {
    if (recorded_) {
        const int64_t points = recorded_->PointCount();
        const int wholeLength = static_cast<int>(std::clamp<int64_t>(points, 1, std::numeric_limits<int>::max()));
        return {0, points - 1, wholeLength, yMinimum_, yMaximum_, 0, HeldPoints(traces_.size())};
    }
    return {static_cast<int64_t>(traces_[0].OldestSummarisedIndex()), NewestIndex(), pointsPerScreen_, yMinimum_, yMaximum_,
            static_cast<int64_t>(traces_[0].OldestIndex()), HeldPoints(traces_.size())};
}

AxesLayout StripChart::Axes() const {
    labelShapes_.Fit(font());
    return LayOutAxes(labelShapes_, AxesArea(), ShownAxes());
}

ChartContents StripChart::Contents() const {
    return {traces_, palette_, legend_.Names(), xGain_, yMinimum_, yMaximum_, group_, unit_, firstPointTime_, scalings_,
            voltsMinimum_, voltsMaximum_, analysis_->Measured(), recorded_.get()};
}

void StripChart::MeasuresChanged() {
    update(AxesArea());
    DescribeNow();
    analysis_->RequestRefresh();
}

// The plot image has one pixel per device pixel, so traces stay sharp on a scaled display. A widget
// larger than its screen never shows more than the screen's pixels, so the image stops there and is
// stretched onto the rest: its memory and drawing time are bounded by the screen, not by the widget.
void StripChart::FitPlotImage(const QRect &plotArea) {
    QSize devicePixels = (QSizeF(plotArea.size()) * devicePixelRatioF()).toSize();
    if (const QScreen *shownOn = screen())
        devicePixels = devicePixels.boundedTo((QSizeF(shownOn->size()) * devicePixelRatioF()).toSize());
    if (!plotArea.isValid() || plot_.image().size() == devicePixels) return;
    plot_.Resize(devicePixels);
    fullRedrawNeeded_ = true;
}

void StripChart::paintEvent(QPaintEvent *event) {
    if (analysis_->SpectrumShown()) {
        QPainter painter(this);
        return analysis_->Paint(painter, AxesArea());
    }
    if (fullRedrawNeeded_) preparedNewest_.reset();
    const AxesLayout axes = Axes();
    const VisibleSpan shown = ShownSpan();
    paintedPlot_ = axes.plot;
    FitPlotImage(axes.plot);
    if (!preparedNewest_ || fullRedrawNeeded_) BringPlotUpToDate();
    preparedNewest_.reset();
    QPainter painter(this);
    const QRegion background = event->region().subtracted(axes.plot.isValid() ? QRegion(axes.plot) : QRegion());
    for (const QRect &part : background) painter.fillRect(part, palette().window());
    if (!axes.plot.isValid()) return;
    plot_.Show(painter, axes.plot);
    PaintMarkers(painter, axes.plot, shown, xGain_, markers_);
    cursors_.Paint(painter, axes.plot, shown, Contents());
    painter.setPen(palette().color(QPalette::WindowText));
    PaintAxes(painter, axes, event->region(), labelShapes_);
}

void StripChart::BringPlotUpToDate() {
    if (plot_.image().isNull()) return;
    if (fullRedrawNeeded_ || alwaysRedrawFully_ || (!view_.IsPaused() && !DrawNewPointsOnly())) RedrawFully();
    pendingPoints_.assign(traces_.size(), 0);
}

// The number of points every trace gained since the last frame, or -1 when they differ.
long long StripChart::CommonAdvance() const {
    const size_t added = pendingPoints_[0];
    const bool together = std::all_of(pendingPoints_.begin(), pendingPoints_.end(), [added](size_t n) { return n == added; });
    return together ? static_cast<long long>(added) : -1;
}

// False when the new points cannot simply be added at the right: the traces advanced by different
// amounts, or by so much that nothing of the old picture stays visible.
bool StripChart::DrawNewPointsOnly() {
    const long long added = CommonAdvance();
    if (added <= 0) return added == 0;
    const size_t held = traces_[0].size();
    if (static_cast<size_t>(added) > held) return false;
    const ScaleMap map = Scale();
    const int64_t firstNew = map.rightIndex + 1 - added;
    const int64_t columns = map.AbsoluteColumn(map.rightIndex) - map.AbsoluteColumn(firstNew - 1);
    if (columns >= map.width) return false;
    plot_.ScrollLeft(static_cast<int>(columns));
    // Starting one point early joins the new points to the picture already there.
    plot_.DrawTraces(traces_, firstNew - 1, map, palette_);
    plot_.ClearLeftOf(static_cast<int>(std::max<int64_t>(0, map.Column(static_cast<int64_t>(traces_[0].OldestSummarisedIndex())))));
    return true;
}

void StripChart::RedrawFully() {
    if (plot_.image().isNull()) return;
    fullRedrawNeeded_ = false;
    if (recorded_) return DrawSpan(plot_.canvas(), *recorded_, view_.Span(Live()), palette_);
    if (view_.IsPaused()) return DrawSpan(plot_.canvas(), traces_, view_.Span(Live()), palette_);
    plot_.Clear();
    plot_.DrawTraces(traces_, PlotImage::kFromLeftEdge, Scale(), palette_);
}

// The live span, its newest point in the rightmost column.
ScaleMap StripChart::Scale() const {
    const QSize size = plot_.image().size();
    return {size.width(), size.height(), pointsPerScreen_, yMinimum_, yMaximum_, NewestIndex()};
}

}  // namespace tovanek::chart
