// A marker's name in lists: its time to the millisecond, then its text.
#include "chart/chart_marker.h"

namespace tovanek::chart {

QString MarkerLabel(const ChartMarker &marker) {
    const QString time = QString::number(marker.seconds, 'f', 3) + " s";
    return marker.text.isEmpty() ? time : time + "  " + marker.text;
}

}  // namespace tovanek::chart
