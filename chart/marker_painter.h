// Draws the markers that fall in a chart's visible span over its plot: a line each, with its text.
#ifndef TOVANEK_CHART_MARKER_PAINTER_H
#define TOVANEK_CHART_MARKER_PAINTER_H

#include <QPainter>
#include <QRect>
#include <vector>

#include "chart/chart_marker.h"
#include "chart/chart_view.h"

namespace tovanek::chart {

// `markers` are in time order, so only those in the span are visited.
void PaintMarkers(QPainter &painter, const QRect &plot, const VisibleSpan &span, double secondsPerPoint,
                  const std::vector<ChartMarker> &markers);

// The colour of a marker's line, apart from every trace's and the cursors'.
QColor MarkerColour();

}  // namespace tovanek::chart

#endif
