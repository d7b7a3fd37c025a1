// A marker on a chart's time axis: a moment someone noted, with an optional short text.
#ifndef TOVANEK_CHART_CHART_MARKER_H
#define TOVANEK_CHART_CHART_MARKER_H

#include <QString>
#include <vector>

namespace tovanek::chart {

struct ChartMarker {
    // On the chart's own time axis: point index × seconds per point.
    double seconds = 0;
    QString text;
};

// "12.345 s" and the text, if any: how a list and a screen reader name a marker.
QString MarkerLabel(const ChartMarker &marker);
// The first of `markers` (in time order) at `seconds` or later.
std::vector<ChartMarker>::const_iterator FirstMarkerFrom(const std::vector<ChartMarker> &markers, double seconds);
// What a screen reader hears of the markers from `first` to `last` seconds (`markers` in time order):
// "Markers shown: …." naming the first few, or "" when none is shown.
QString DescribeMarkers(const std::vector<ChartMarker> &markers, double first, double last);

}  // namespace tovanek::chart

#endif
