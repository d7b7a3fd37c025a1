// What a strip chart shows: the newest points while live, or a span of its history held still (paused)
// that the operator can scroll and zoom while the points keep arriving.
#ifndef TOVANEK_CHART_CHART_VIEW_H
#define TOVANEK_CHART_CHART_VIEW_H

#include <QObject>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "chart/data/trace_history.h"
#include "chart/scale_map.h"

namespace tovanek::chart {

// The points the chart holds and the span it shows when live.
struct LiveSpan {
    // The oldest point that raw points or summaries describe: as far back as a view reaches.
    int64_t oldestIndex = 0;
    // -1 before any point.
    int64_t newestIndex = -1;
    int pointsPerScreen = 1;
    double yMinimum = -10;
    double yMaximum = 10;
    // The oldest raw point, from which analyses copy; never before oldestIndex.
    int64_t rawOldestIndex = 0;
    int64_t OldestRaw() const { return std::max(oldestIndex, rawOldestIndex); }
    // The most raw points a trace holds: the longest span an analysis or a data export takes, however
    // much of a recording is on screen.
    int64_t heldPoints = std::numeric_limits<int64_t>::max();
};

// The visible span: the point at the right edge, how many points the width spans, and the value range.
struct VisibleSpan {
    int64_t rightIndex = -1;
    int points = 1;
    double yMinimum = -10;
    double yMaximum = 10;

    // The map of a plot `width` columns by `height` rows showing this span; every picture, the cursors
    // and the input go through it.
    ScaleMap Map(int width, int height = 1) const { return {width, height, points, yMinimum, yMaximum, rightIndex}; }
    // The (fractional) point index at a column of a plot `width` columns wide, the right edge being
    // column width - 1, and back.
    double IndexAtColumn(double column, int width) const { return Map(width).IndexAtColumn(column); }
    double ColumnOf(double index, int width) const { return Map(width).ColumnOf(index); }
    // The value at a row of a plot `height` rows high, row 0 at the top.
    double ValueAtRow(double row, int height) const { return Map(1, height).ValueAtRow(row); }
};

// The point with absolute index `index`, NaN when the trace does not hold it.
inline double PointAt(const TraceHistory &history, int64_t index) {
    if (index < static_cast<int64_t>(history.OldestIndex()) || index >= static_cast<int64_t>(history.totalAppended()))
        return std::numeric_limits<double>::quiet_NaN();
    return history.At(static_cast<size_t>(index - static_cast<int64_t>(history.OldestIndex())));
}

// What a readout says of the point at `index`: the point itself while held, else the mean of the
// summarised group of SummaryRing::kGroupPoints points around it, else NaN.
inline double ReadingAt(const TraceHistory &history, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(history.OldestIndex())) return PointAt(history, index);
    const GroupSummary *group = history.SummaryAt(static_cast<uint64_t>(index));
    return group ? group->Mean() : std::numeric_limits<double>::quiet_NaN();
}

class ChartView : public QObject {
    Q_OBJECT

public:
    // Zooming in stops at a few points across; zooming out at the whole history.
    static constexpr int kFewestPoints = 4;

    bool IsPaused() const { return paused_; }
    VisibleSpan Span(const LiveSpan &live) const;

    void SetPaused(const LiveSpan &live, bool paused);
    // Scrolling or zooming a live view pauses it first, at what it showed.
    void ScrollBy(const LiveSpan &live, double points);
    // A factor below 1 zooms in; `anchor` (a point index or a value) keeps its place on the screen.
    void ZoomTime(const LiveSpan &live, double factor, double anchorIndex);
    void ZoomValues(const LiveSpan &live, double factor, double anchorValue);
    // Shows exactly the points from `firstIndex` to `lastIndex` and the values between the two given.
    void ZoomTo(const LiveSpan &live, double firstIndex, double lastIndex, double lowest, double highest);
    // Pauses with the point at `index` (fractional) in the middle, the width as it is.
    void CentreOn(const LiveSpan &live, double index);
    // Back to the live span's width and value range, staying paused where the view is.
    void ResetZoom(const LiveSpan &live);

signals:
    void changed();
    void pausedChanged(bool paused);

private:
    void PauseAtLive(const LiveSpan &live);
    void Show(const LiveSpan &live, double rightIndex, double points);

    bool paused_ = false;
    VisibleSpan frozen_;
};

}  // namespace tovanek::chart

#endif
