// Columns overlap by one point so that consecutive columns join without a separate line.
#include "chart/paused_plot.h"

#include <QPainter>
#include <cmath>

#include "chart/plot_image.h"

namespace tovanek::chart {
namespace {

int64_t FirstIndexOfColumn(const VisibleSpan &span, int column, int width) {
    return static_cast<int64_t>(std::ceil(span.IndexAtColumn(column - 0.5, width)));
}

void DrawColumns(QPainter &painter, const TraceHistory &history, const VisibleSpan &span, const PlotScale &scale,
                 QColor colour) {
    for (int column = 0; column < scale.width; ++column) {
        const int64_t first = FirstIndexOfColumn(span, column, scale.width) - 1;
        const int64_t last = FirstIndexOfColumn(span, column + 1, scale.width);
        if (last <= 0) continue;
        float lowest = 0, highest = 0;
        if (!history.Extent(static_cast<uint64_t>(std::max<int64_t>(0, first)), static_cast<uint64_t>(last), lowest, highest)) continue;
        const int top = scale.Row(highest), bottom = scale.Row(lowest);
        painter.fillRect(column, top, 1, bottom - top + 1, colour);
    }
}

void DrawPoints(QPainter &painter, const TraceHistory &history, const VisibleSpan &span, const PlotScale &scale) {
    const auto first = static_cast<int64_t>(std::floor(span.IndexAtColumn(0, scale.width))) - 1;
    QPointF previous;
    bool joined = false;
    for (int64_t index = first; index <= span.rightIndex + 1; ++index) {
        const double value = PointAt(history, index);
        if (std::isnan(value)) {
            joined = false;
            continue;
        }
        const QPointF here(span.ColumnOf(static_cast<double>(index), scale.width), scale.Row(value));
        if (joined) painter.drawLine(previous, here);
        else painter.drawPoint(here);
        previous = here;
        joined = true;
    }
}

}  // namespace

void DrawSpan(QImage &image, const std::vector<TraceHistory> &traces, const VisibleSpan &span, const TracePalette &palette) {
    image.fill(kPlotBackground);
    if (image.isNull()) return;
    const PlotScale scale{image.width(), image.height(), span.points, span.yMinimum, span.yMaximum};
    const bool columnsHoldPoints = span.points >= image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (size_t trace = 0; trace < traces.size(); ++trace) {
        if (!palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(TracePen(palette.Colour(static_cast<int>(trace))));
        if (columnsHoldPoints) DrawColumns(painter, traces[trace], span, scale, palette.Colour(static_cast<int>(trace)));
        else DrawPoints(painter, traces[trace], span, scale);
    }
}

}  // namespace tovanek::chart
