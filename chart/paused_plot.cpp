// A held span is drawn with the live picture's map and columns, so pausing moves no pixel.
#include "chart/paused_plot.h"

#include <QLine>
#include <QPainter>

#include "chart/plot_image.h"
#include "chart/trace_envelope.h"

namespace tovanek::chart {

void DrawSpan(QImage &image, const std::vector<TraceHistory> &traces, const VisibleSpan &span, const TracePalette &palette) {
    image.fill(kPlotBackground);
    // A null image has width 0, by which FirstIndex would divide, and a painter cannot begin on
    // it.
    if (image.isNull()) return;
    const ScaleMap map = span.Map(image.width(), image.height());
    // With 1000 points on 500 columns every column holds two points; with 200 points on 500, many
    // columns hold none.
    const bool columnsHoldPoints = span.points >= image.width();
    std::vector<ColumnInk> columns;
    std::vector<QLine> lines;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (size_t trace = 0; trace < traces.size(); ++trace) {
        if (!palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(TracePen(palette.Colour(static_cast<int>(trace))));
        // FirstIndex(0) - 1 is the last point left of the plot; starting there lets the trace
        // enter at the left edge instead of beginning at its first shown point.
        if (columnsHoldPoints || ReachesSummaries(traces[trace], map, map.FirstIndex(0) - 1)) SummariseColumns(traces[trace], map, columns);
        else WalkColumns(traces[trace], map, map.FirstIndex(0) - 1, columns);
        StrokeColumns(painter, columns, map, lines);
    }
}

void DrawSpan(QImage &image, RecordedTraces &traces, const VisibleSpan &span, const TracePalette &palette) {
    image.fill(kPlotBackground);
    if (image.isNull()) return;
    const ScaleMap map = span.Map(image.width(), image.height());
    std::vector<std::vector<ColumnInk>> columns;
    // One call reduces all traces, hidden ones too; visibility is only applied while stroking
    // below.
    traces.Columns(map, columns);
    std::vector<QLine> lines;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Counting the returned lists keeps the index within what the source delivered, and the same
    // index picks the colour, so hiding a trace never shifts the others' colours.
    for (size_t trace = 0; trace < columns.size(); ++trace) {
        if (!palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(TracePen(palette.Colour(static_cast<int>(trace))));
        StrokeColumns(painter, columns[trace], map, lines);
    }
}

}  // namespace tovanek::chart
