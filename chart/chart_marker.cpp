// A marker's name in lists and descriptions: its time to the millisecond, then its text.
#include "chart/chart_marker.h"

#include <QStringList>
#include <algorithm>

namespace tovanek::chart {
namespace {

// More than this many are counted, not read out.
constexpr int kMarkersNamed = 5;

}  // namespace

QString MarkerLabel(const ChartMarker &marker) {
    const QString time = QString::number(marker.seconds, 'f', 3) + " s";
    return marker.text.isEmpty() ? time : time + "  " + marker.text;
}

std::vector<ChartMarker>::const_iterator FirstMarkerFrom(const std::vector<ChartMarker> &markers, double seconds) {
    return std::lower_bound(markers.begin(), markers.end(), seconds,
                            [](const ChartMarker &marker, double from) { return marker.seconds < from; });
}

QString DescribeMarkers(const std::vector<ChartMarker> &markers, double first, double last) {
    QStringList named;
    int more = 0;
    for (auto marker = FirstMarkerFrom(markers, first); marker != markers.end() && marker->seconds <= last; ++marker) {
        if (named.size() < kMarkersNamed)
            named << MarkerLabel(*marker);
        else
            ++more;
    }
    if (named.isEmpty()) return {};
    if (more > 0) named << QString("and %1 more").arg(more);
    return "Markers shown: " + named.join(", ") + ".";
}

}  // namespace tovanek::chart
