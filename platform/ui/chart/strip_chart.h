// The strip chart control: bounded trace histories, painted at most once per display frame by scrolling.
#ifndef TOVANEK_UI_STRIP_CHART_H
#define TOVANEK_UI_STRIP_CHART_H

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/chart_axes.h"
#include "chart/chart_cursors.h"
#include "chart/chart_view.h"
#include "chart/plot_image.h"
#include "chart/trace_history.h"
#include "chart/trace_legend.h"
#include "chart/trace_palette.h"
#include "chart/trace_statistics.h"
#include "timer/tick_stamp.h"

namespace tovanek::ui {

class PauseButton;

class StripChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int pointsPerScreen READ pointsPerScreen WRITE setPointsPerScreen)
    Q_PROPERTY(int traceCount READ traceCount WRITE setTraceCount)
    Q_PROPERTY(double yMinimum READ yMinimum WRITE setYMinimum)
    Q_PROPERTY(double yMaximum READ yMaximum WRITE setYMaximum)
    Q_PROPERTY(double xGain READ xGain WRITE setXGain)
    Q_PROPERTY(int xPrecision READ xPrecision WRITE setXPrecision)
    Q_PROPERTY(bool alwaysRedrawFully READ alwaysRedrawFully WRITE setAlwaysRedrawFully)

public:
    // A driver task holds any number of distinct channels; 65536 is far beyond what a channel list of a
    // few hundred characters names, and the point budget keeps memory bounded at any count.
    static constexpr int kMaximumTraces = 65536;
    // Points held by all traces of a chart together, the memory cap: each trace holds kPointBudget / traces
    // points whatever fits on screen, so that 32 traces keep 10 minutes at 1 ms (600,000 points each) and
    // fewer traces or a slower interval proportionally longer. About 4.6 bytes a point when full (float32
    // and its min/max summaries): 88 MB per chart.
    static constexpr size_t kPointBudget = 19'200'000;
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
    // A new trace count clears every trace and restarts the time axis.
    void setTraceCount(int traces);
    double yMinimum() const { return yMinimum_; }
    double yMaximum() const { return yMaximum_; }
    void setYMinimum(double minimum);
    void setYMaximum(double maximum);
    void SetYRange(double minimum, double maximum);
    double xGain() const { return xGain_; }
    void setXGain(double secondsPerPoint);
    int xPrecision() const { return xPrecision_; }
    void setXPrecision(int digits);
    bool alwaysRedrawFully() const { return alwaysRedrawFully_; }
    void setAlwaysRedrawFully(bool always) { alwaysRedrawFully_ = always; }

    // Takes `count` values, value k from values[startIndex + k * (skipCount + 1)], dealt to the traces in
    // turn from trace 0. Appended during a timer tick, the first value of each trace lands at the tick's
    // true time, round((t - t0) / gain) points after the first tick since the last reset, and the points
    // of missed ticks stay gaps; outside a tick the values take the next index.
    void Append(const double *values, int count, int startIndex, int skipCount, const TickStamp &tick = {});

    // Colour of the trace at `position` of the chart's colour key (the controls its `keyControls`
    // property lists).
    void SetKeyColour(int position, QColor colour);
    QColor TraceColour(int trace) const { return palette_.Colour(trace); }
    void SetTraceNames(const QStringList &names);
    QStringList LegendNames() const { return legend_.Names(); }
    // A hidden trace keeps taking points but is not drawn; a new trace count shows every trace again.
    void SetTraceVisible(int trace, bool visible);
    bool IsTraceVisible(int trace) const { return palette_.IsVisible(trace); }

    // For tests and benchmarks.
    size_t PointsHeld(int trace) const;
    std::vector<double> History(int trace) const;
    const TraceHistory &Trace(int trace) const { return traces_[static_cast<size_t>(trace)]; }
    TraceSummary Readout(int trace) const { return statistics_.Summary(static_cast<size_t>(trace)); }
    TraceLegend &Legend() { return legend_; }
    quint64 framesPainted() const { return framesPainted_; }
    quint64 fullRedraws() const { return fullRedraws_; }
    // Index of the newest point of trace 0, -1 before any.
    int64_t NewestIndex() const { return static_cast<int64_t>(traces_[0].totalAppended()) - 1; }
    // The axes as the next paint lays them out.
    AxesLayout AxesNow() const;
    // Rewrites the accessible description now rather than at the next quarter second.
    void DescribeNow();
    // A frame due that waits for the end of a tick: first to bring the plot image up to date, then,
    // after another tick, to be shown. Each step alone fits between two ticks where the whole would not.
    bool IsFrameWaiting() const { return waitingFrame_ != WaitingFrame::kNone; }
    void TakeNextFrameStep();

    // While paused the chart keeps taking points but shows a span that moves only when asked to.
    ChartView &view() { return view_; }
    ChartCursors &cursors() { return cursors_; }
    const ChartCursors &cursors() const { return cursors_; }
    LiveSpan Live() const;
    VisibleSpan Visible() const { return view_.Span(Live()); }
    CursorContext CursorFacts() const { return {traces_, palette_, names_, xGain_}; }
    // Repaints the plot and axes, not the legend: for the cursors, which change nothing else.
    void UpdatePlot() { update(AxesArea()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class WaitingFrame { kNone, kPlotToUpdate, kToShow };

    // Where the time axis starts: point `index` belongs to nominal tick time `seconds`.
    struct TimeAnchor {
        bool set = false;
        double seconds = 0;
        uint64_t index = 0;
    };

    void ResetHistory(size_t traces);
    uint64_t IndexForTick(const TickStamp &tick);
    void RestartTimeAxis();
    void RefreshLegend();
    QRect AxesArea() const;
    AxesView View() const;
    VisibleSpan ShownSpan() const;
    void RequestFullRedraw();
    void ScheduleFrame();
    void OnFrameDue();
    QRegion ChangedArea() const;
    void PaintFrame();
    void FitPlotImage(const QRect &plotArea);
    void BringPlotUpToDate();
    long long CommonAdvance() const;
    bool DrawNewPointsOnly();
    void RedrawFully();
    PlotScale Scale() const;

    std::vector<TraceHistory> traces_;
    ChartView view_;
    ChartCursors cursors_;
    TimeAnchor anchor_;
    TracePalette palette_;
    QStringList names_;
    TraceStatistics statistics_;
    TraceLegend legend_;
    PauseButton *pauseButton_;
    QElapsedTimer sinceDescribed_;
    // Points appended to each trace since the plot image was last brought up to date.
    std::vector<size_t> pendingPoints_;
    PlotImage plot_;
    mutable LabelShapes labelShapes_;
    // Where the last paint put the plot, so that a frame of new points can repaint just that and below.
    QRect paintedPlot_;
    QTimer frameTimer_;
    int pointsPerScreen_ = 1000;
    double yMinimum_ = -10;
    double yMaximum_ = 10;
    double xGain_ = 1;
    int xPrecision_ = 0;
    bool alwaysRedrawFully_ = false;
    bool fullRedrawNeeded_ = true;
    bool framePending_ = false;
    WaitingFrame waitingFrame_ = WaitingFrame::kNone;
    // Set once a waiting frame's plot image is up to date: its paint shows that picture with the axes of
    // its newest point, rather than scroll the whole image again for the point or two that came since.
    std::optional<int64_t> preparedNewest_;
    // Set by whatever moves the axes or their labels; new points alone only move the plot and the time labels.
    bool axesChanged_ = true;
    quint64 framesPainted_ = 0;
    quint64 fullRedraws_ = 0;
};

}  // namespace tovanek::ui

#endif
