// The traces are drawn again as lines rather than embedding the plot image, so that the drawing stays
// sharp at any size. Each trace keeps only what each of the screen's columns shows: the same picture as
// on screen, and a file of a size that opens quickly.
#include "chart/chart_svg.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <vector>

#include "chart/chart_axes.h"
#include "chart/chart_view.h"
#include "chart/chart_viewport.h"
#include "chart/plot_image.h"
#include "chart/trace_envelope.h"

namespace tovanek::chart {
namespace {

// The span the chart shows, held still or live, over the same columns as on screen.
void DrawTraces(QPainter &painter, ChartViewport &chart, const QRect &plot) {
    if (!plot.isValid()) return;
    const ScaleMap map = chart.Visible().Map(plot.width(), plot.height());
    const ChartContents contents = chart.Contents();
    std::vector<ColumnInk> columns;
    // A recording gives every trace's columns at once, as its picture on screen takes them.
    std::vector<std::vector<ColumnInk>> recordedColumns;
    if (contents.recorded) contents.recorded->Columns(map, recordedColumns);
    painter.save();
    painter.setClipRect(plot);
    for (size_t trace = 0; trace < contents.traces.size(); ++trace) {
        if (!contents.palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(QPen(contents.palette.Colour(static_cast<int>(trace)), 1));
        const TraceHistory &history = contents.traces[trace];
        if (contents.recorded) columns = trace < recordedColumns.size() ? recordedColumns[trace] : std::vector<ColumnInk>{};
        else if (ReachesSummaries(history, map, map.FirstIndex(0) - 1)) SummariseColumns(history, map, columns);
        else WalkColumns(history, map, map.FirstIndex(0) - 1, columns);
        TraceColumns(painter, columns, map, plot.topLeft());
    }
    painter.restore();
}

}  // namespace

QByteArray ChartSvg(ChartViewport &chart) {
    const QWidget &widget = chart.Widget();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(widget.size());
    svg.setViewBox(widget.rect());
    svg.setTitle(widget.accessibleName());
    svg.setDescription(widget.accessibleDescription());
    QPainter painter(&svg);
    painter.fillRect(widget.rect(), widget.palette().window());
    const AxesLayout axes = chart.Axes();
    painter.fillRect(axes.plot, kPlotBackground);
    painter.setPen(widget.palette().color(QPalette::WindowText));
    PaintAxes(painter, axes);
    // After the frame, whose vector stroke reaches half a pixel into the plot, as the screen's does not.
    DrawTraces(painter, chart, axes.plot);
    chart.Key().render(&painter, chart.Key().pos());
    painter.end();
    return buffer.data();
}

bool SaveChartSvg(ChartViewport &chart, const QString &path, QString &error) {
    const QByteArray drawing = ChartSvg(chart);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(drawing) == drawing.size() && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace tovanek::chart
