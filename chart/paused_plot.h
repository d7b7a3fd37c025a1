// Draws a fixed span of a chart's history once, for a view that does not follow the newest point.
#ifndef TOVANEK_CHART_PAUSED_PLOT_H
#define TOVANEK_CHART_PAUSED_PLOT_H

#include <QImage>
#include <vector>

#include "chart/chart_view.h"
#include "chart/data/trace_history.h"
#include "chart/recorded_traces.h"
#include "chart/trace_palette.h"

namespace tovanek::chart {

// Wider spans than columns read each column from the history's extents, so the cost follows the image
// width, not the points spanned; narrower spans walk the few points shown.
void DrawSpan(QImage &image, const std::vector<TraceHistory> &traces, const VisibleSpan &span, const TracePalette &palette);
// The same for traces read from elsewhere, which reduce their columns themselves.
void DrawSpan(QImage &image, RecordedTraces &traces, const VisibleSpan &span, const TracePalette &palette);

}  // namespace tovanek::chart

#endif
