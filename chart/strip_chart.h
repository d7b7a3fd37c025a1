// The strip chart control: bounded trace histories, painted at most once per display frame by scrolling.
#ifndef TOVANEK_CHART_STRIP_CHART_H
#define TOVANEK_CHART_STRIP_CHART_H

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/chart_axes.h"
#include "chart/chart_cursors.h"
#include "chart/chart_export.h"
#include "chart/chart_marker.h"
#include "chart/chart_view.h"
#include "chart/chart_viewport.h"
#include "chart/data/trace_history.h"
#include "chart/data/trace_statistics.h"
#include "chart/frame_pacer.h"
#include "chart/plot_image.h"
#include "chart/summary_preparer.h"
#include "chart/point_slot.h"
#include "chart/trace_legend.h"
#include "chart/trace_palette.h"
#include "chart/trace_scaling.h"

namespace tovanek::chart {

class ChartAnalysis;
class ChartContextMenu;
class PauseButton;

class StripChart : public QWidget, public PacedFrames, private ChartViewport {
    Q_OBJECT
    Q_PROPERTY(int pointsPerScreen READ pointsPerScreen WRITE setPointsPerScreen)
    Q_PROPERTY(int traceCount READ traceCount WRITE setTraceCount)
    Q_PROPERTY(double yMinimum READ yMinimum WRITE setYMinimum)
    Q_PROPERTY(double yMaximum READ yMaximum WRITE setYMaximum)
    Q_PROPERTY(double xGain READ xGain WRITE setXGain)
    Q_PROPERTY(int xPrecision READ xPrecision WRITE setXPrecision)
    Q_PROPERTY(bool alwaysRedrawFully READ alwaysRedrawFully WRITE setAlwaysRedrawFully)
    // The name of the channel group the chart shows, carried into saved data.
    Q_PROPERTY(QString group READ group WRITE setGroup)

public:
    // A driver task holds any number of distinct channels; 65536 is far beyond what a channel list of a
    // few hundred characters names, and the point budget keeps memory bounded at any count.
    static constexpr int kMaximumTraces = 65536;
    // Points held by all traces of a chart together, the memory cap: each trace holds kPointBudget / traces
    // points whatever fits on screen, so that 32 traces keep 10 minutes at 1 ms (600,000 points each) and
    // fewer traces or a slower interval proportionally longer. About 4.6 bytes a point when full (float32
    // and its min/max summaries): 88 MB per chart.
    static constexpr size_t kPointBudget = 19'200'000;
    // Summaries held by all traces of a chart together, each of SummaryRing::kGroupPoints points: enough
    // for ten minutes at 10 MS/s into one chart (6.1 G points) whatever the trace count. 40 bytes each,
    // made as groups complete: at most 240 MB per chart, so both charts with their raw points stay under
    // 660 MB, well within the 1 GiB cap.
    static constexpr size_t kSummaryBudget = 6'000'000;
    // The summaries of this much of a run, at the chart's rate and within the budget, take their memory
    // in the first moments after Start: a fast run's memory then stays flat for twenty minutes instead of
    // growing from its first second. Past that the rest of the budget is made as it fills; at timer rates
    // that is a few KB a second.
    static constexpr double kSummariesMadeAtStartSeconds = 20 * 60;
    static constexpr int kMaximumPointsPerScreen = 1'000'000;
    static constexpr int kMaximumPrecision = 15;

    explicit StripChart(QWidget *parent = nullptr);
    ~StripChart() override;

    // Setters ignore values out of range; the Is... checks say which those are.
    static bool IsValidTraceCount(int traces) { return traces >= 1 && traces <= kMaximumTraces; }
    static bool IsValidGain(double secondsPerPoint);
    static bool IsValidPrecision(int digits) { return digits >= -kMaximumPrecision && digits <= kMaximumPrecision; }
    static bool IsValidRange(double minimum, double maximum);

    int pointsPerScreen() const { return pointsPerScreen_; }
    void setPointsPerScreen(int points);
    int traceCount() const { return static_cast<int>(traces_.size()); }
    // The memory cap, in raw points and summaries shared by the traces; the defaults above unless set. A new
    // cap clears every trace, as a new trace count does. Zero leaves that part as it is.
    void setHistoryBudget(size_t points, size_t summaries);
    size_t pointBudget() const { return pointBudget_; }
    size_t summaryBudget() const { return summaryBudget_; }
    // A new trace count clears every trace and restarts the time axis.
    void setTraceCount(int traces);
    // The range in volts, as set; the axis shows it through the traces' scalings.
    double yMinimum() const { return voltsMinimum_; }
    double yMaximum() const { return voltsMaximum_; }
    void setYMinimum(double minimum);
    void setYMaximum(double maximum);
    void setYRange(double minimum, double maximum);
    double xGain() const { return xGain_; }
    void setXGain(double secondsPerPoint);
    int xPrecision() const { return xPrecision_; }
    void setXPrecision(int digits);
    bool alwaysRedrawFully() const { return alwaysRedrawFully_; }
    void setAlwaysRedrawFully(bool always) { alwaysRedrawFully_ = always; }
    // Values arrive in volts and are kept as scalings[k] makes them, in `unit`; the axis shows the range
    // that holds every trace's image of the volts range. No scalings and "V" show volts as they come.
    // Takes effect for points appended from now on; an unusable scaling leaves a trace in volts.
    void SetScalings(std::vector<TraceScaling> scalings, const QString &unit);
    const std::vector<TraceScaling> &Scalings() const { return scalings_; }
    QString Unit() const { return unit_; }
    // The y range the axis shows, in the unit.
    std::pair<double, double> ShownRange() const { return {yMinimum_, yMaximum_}; }
    QString group() const { return group_; }
    void setGroup(const QString &group) { group_ = group; }

    // Takes `count` values, value k from values[startIndex + k * (skipCount + 1)], dealt to the traces in
    // turn from trace 0. Appended in a slot of a schedule, the first value of each trace lands at the
    // slot's true time, round((t - t0) / gain) points after the first slot since the last reset, and the
    // points of missed slots stay gaps; outside a schedule the values take the next index.
    void Append(const double *values, int count, int startIndex, int skipCount, const PointSlot &slot = {});

    // Colour of the trace at `position` of the chart's colour key.
    void SetKeyColour(int position, QColor colour);
    QColor TraceColour(int trace) const { return palette_.Colour(trace); }
    void SetTraceNames(const QStringList &names);
    QStringList LegendNames() const { return legend_.Names(); }
    // A hidden trace keeps taking points but is not drawn; a new trace count shows every trace again.
    void SetTraceVisible(int trace, bool visible);
    bool IsTraceVisible(int trace) const { return palette_.IsVisible(trace); }
    TraceSummary Readout(int trace) const { return statistics_.Summary(static_cast<size_t>(trace)); }

    // Markers on the time axis, drawn over the plot live, paused and scrolled back; kept in time order.
    // A new history (trace count, points per screen, budget) starts without markers.
    void SetMarkers(std::vector<ChartMarker> markers);
    void AddMarker(ChartMarker marker);
    const std::vector<ChartMarker> &Markers() const { return markers_; }
    // Where a moment `scheduleSeconds` after the points' schedule began lies on this chart's time axis:
    // the first slot's points sit at its start, and a schedule's time counts from before that slot.
    double AxisSecondsAt(double scheduleSeconds) const;
    // Pauses the view centred on marker `position`; nothing for a position the chart does not hold.
    void ShowMarker(int position);
    // Pauses the view centred on `seconds` of the time axis, as near as the history held reaches.
    void CentreOn(double seconds);

    // Frames come when `pacer` says; without one, each change asks for a paint at once.
    void SetPacer(FramePacer *pacer);
    void PrepareFrame() override;
    void PresentFrame() override;
    // Lays out the rows of "Save data…"; without one the menu offers no data to save.
    void SetRowWriter(std::shared_ptr<const ChartRowWriter> writer);

    // The spectrum view and measurement table.
    ChartAnalysis &Analysis() { return *analysis_; }

    // Shows `traces` instead of the chart's own points, over their whole length until the view is
    // scrolled or zoomed; the legend's readouts then describe the span shown. The caller sets the trace
    // count, range, scalings and time scale first; its own points are kept but not drawn.
    void ShowRecorded(std::shared_ptr<RecordedTraces> traces);
    // The recorded traces grew: the whole-length view follows, a held one stays where it is.
    void RecordedGrew();
    // Back to the chart's own points, cleared, as a new trace count leaves them.
    void StopShowingRecorded();
    bool ShowsRecorded() const { return recorded_ != nullptr; }

    // What the chart's input, menu and exports work on.
    ChartViewport &Viewport() { return *this; }
    const TraceHistory &Trace(int trace) const { return traces_[static_cast<size_t>(trace)]; }
    // What the plot image holds in device pixels: the plot's size, but never more than its screen's.
    QSize PlotImageSize() const { return plot_.image().size(); }
    // Index of the newest point of trace 0, -1 before any.
    int64_t NewestIndex() const;

signals:
    void markersChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Draws every visible point of the span shown again; what a resize, a new range or a held view costs.
    virtual void RedrawFully();

private:
    // Where the time axis starts: point `index` belongs to nominal slot time `seconds`.
    struct TimeAnchor {
        bool set = false;
        double seconds = 0;
        uint64_t index = 0;
    };

    QWidget &Widget() override { return *this; }
    QWidget &Key() override { return legend_; }
    ChartView &View() override { return view_; }
    ChartCursors &Cursors() override { return cursors_; }
    LiveSpan Live() const override;
    AxesLayout Axes() const override;
    ChartContents Contents() const override;
    void HoverMoved() override { update(AxesArea()); }
    void MeasuresChanged() override;

    void ResetHistory(size_t traces);
    // The raw points each of `traces` traces holds within the point budget.
    int64_t HeldPoints(size_t traces) const;
    uint64_t IndexForSlot(const PointSlot &slot);
    void RestartTimeAxis();
    void RefreshLegend();
    void DescribeNow();
    void RefreshRecordedReadouts();
    void LayOutControls();
    void DescribeIfChanged();
    QRect AxesArea() const;
    AxesView ShownAxes() const;
    VisibleSpan ShownSpan() const;
    void RequestFullRedraw();
    void ScheduleFrame();
    QRegion ChangedArea() const;
    void FitPlotImage(const QRect &plotArea);
    void BringPlotUpToDate();
    long long CommonAdvance() const;
    bool DrawNewPointsOnly();
    ScaleMap Scale() const;

    std::vector<TraceHistory> traces_;
    SummaryPreparer summaryPreparer_{traces_};
    std::vector<ChartMarker> markers_;
    std::shared_ptr<RecordedTraces> recorded_;
    size_t pointBudget_ = kPointBudget;
    size_t summaryBudget_ = kSummaryBudget;
    ChartView view_;
    ChartCursors cursors_;
    TimeAnchor anchor_;
    // When the point at index 0 came: saved data counts its times from it.
    std::chrono::system_clock::time_point firstPointTime_;
    TracePalette palette_;
    QStringList names_;
    QString group_;
    std::vector<TraceScaling> scalings_;
    QString unit_ = "V";
    TraceStatistics statistics_;
    TraceLegend legend_;
    PauseButton *pauseButton_;
    ChartAnalysis *analysis_;
    ChartContextMenu *contextMenu_;
    QPointer<FramePacer> pacer_;
    // What a screen reader last heard, rewritten a few times a second when it changed.
    QTimer describeTimer_;
    uint64_t describedGeneration_ = UINT64_MAX;
    // Points appended to each trace since the plot image was last brought up to date.
    std::vector<size_t> pendingPoints_;
    PlotImage plot_;
    mutable LabelShapes labelShapes_;
    // Where the last paint put the plot, so that a frame of new points can repaint just that and below.
    QRect paintedPlot_;
    int pointsPerScreen_ = 1000;
    double voltsMinimum_ = -10;
    double voltsMaximum_ = 10;
    // The volts range through the scalings: what the axis, legend and readouts use.
    double yMinimum_ = -10;
    double yMaximum_ = 10;
    double xGain_ = 1;
    int xPrecision_ = 0;
    bool alwaysRedrawFully_ = false;
    bool fullRedrawNeeded_ = true;
    // Set once a frame's plot image is prepared: its paint shows that picture with the axes of its newest
    // point, rather than scroll the whole image again for the point or two that came since.
    std::optional<int64_t> preparedNewest_;
    // Set by whatever moves the axes or their labels; new points alone only move the plot and the time labels.
    bool axesChanged_ = true;
};

}  // namespace tovanek::chart

#endif
