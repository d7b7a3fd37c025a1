// A trace reduced to what a plot of whole columns can show: per column its first, lowest, highest and
// last value, and whether it joins the column before. Every picture of the chart draws from this.
#ifndef TOVANEK_CHART_TRACE_ENVELOPE_H
#define TOVANEK_CHART_TRACE_ENVELOPE_H

#include <QLine>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <cstdint>
#include <vector>

#include "chart/data/trace_history.h"
#include "chart/scale_map.h"

namespace tovanek::chart {

// A column with at least one value. A gap (NaN) inside a column does not show at this size: the column
// spans all its values. Only a gap at a column's edge breaks the line.
struct ColumnInk {
    int column = 0;
    double first = 0;
    double lowest = 0;
    double highest = 0;
    double last = 0;
    // Joined from the last point of the column before: both points there, with no gap between.
    bool joinsPrevious = false;
};

// Walks the points from `fromIndex` (no further left than the point just left of the plot) to the point
// just right of it; whole columns only when `fromIndex` starts one, as a column's first point does.
void WalkColumns(const TraceHistory &history, const ScaleMap &map, int64_t fromIndex, std::vector<ColumnInk> &columns);
// The same columns from the history's extents, at a cost that follows the width rather than the points:
// from the column just left of the plot, or from `fromColumn` on.
void SummariseColumns(const TraceHistory &history, const ScaleMap &map, std::vector<ColumnInk> &columns);
void SummariseColumns(const TraceHistory &history, const ScaleMap &map, int fromColumn, std::vector<ColumnInk> &columns);

// Whether the columns from `fromIndex` reach back past the raw points into the summaries, which only
// the summarised columns can draw, however few points a column holds.
bool ReachesSummaries(const TraceHistory &history, const ScaleMap &map, int64_t fromIndex);

// Raster: one call for the whole trace, as a call costs far more than the few pixels of each line.
void StrokeColumns(QPainter &painter, const std::vector<ColumnInk> &columns, const ScaleMap &map, std::vector<QLine> &lines);
// Vector: polylines through the middles of the same pixels, placed at `origin`.
void TraceColumns(QPainter &painter, const std::vector<ColumnInk> &columns, const ScaleMap &map, QPointF origin);

}  // namespace tovanek::chart

#endif
