// Markers are painted over the plot image at every paint, like the cursors, so the scrolling image never
// holds them: they stay right while live, paused and scrolled back, at the cost of a few lines a frame.
#include "chart/marker_painter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace tovanek::chart {
namespace {

constexpr int kTextPadding = 2;
constexpr int kWidestText = 160;

}  // namespace

QColor MarkerColour() { return QColor(230, 80, 230); }

void PaintMarkers(QPainter &painter, const QRect &plot, const VisibleSpan &span, double secondsPerPoint,
                  const std::vector<ChartMarker> &markers) {
    if (markers.empty() || !plot.isValid()) return;
    const ScaleMap map = span.Map(plot.width());
    // Half a column beyond each edge still shows a marker's line at that edge.
    const double first = map.IndexAtColumn(-0.5) * secondsPerPoint;
    const double last = map.IndexAtColumn(plot.width() - 0.5) * secondsPerPoint;
    painter.save();
    painter.setClipRect(plot);
    const QFontMetrics metrics(painter.font());
    for (auto marker = FirstMarkerFrom(markers, first); marker != markers.end() && marker->seconds <= last; ++marker) {
        const double column = std::round(map.ColumnOf(marker->seconds / secondsPerPoint));
        const int x = plot.left() + static_cast<int>(std::clamp(column, 0.0, plot.width() - 1.0));
        painter.setPen(QPen(MarkerColour(), 1));
        painter.drawLine(x, plot.top(), x, plot.bottom());
        if (marker->text.isEmpty()) continue;
        const QString text = metrics.elidedText(marker->text, Qt::ElideRight, kWidestText);
        painter.drawText(x + kTextPadding, plot.top() + metrics.ascent() + kTextPadding, text);
    }
    painter.restore();
}

}  // namespace tovanek::chart
