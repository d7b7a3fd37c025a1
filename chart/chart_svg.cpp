// The traces are drawn again as lines rather than embedding the plot image, so that the drawing stays
// sharp at any size. Where a trace holds more points than the plot has columns, each column keeps only
// its lowest and highest point: the same picture as on screen, and a file of a size that opens quickly.
#include "chart/chart_svg.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/chart_axes.h"
#include "chart/chart_view.h"
#include "chart/plot_image.h"
#include "chart/chart_viewport.h"

namespace tovanek::chart {
namespace {

// Where the points of one trace go in the plot rectangle: the newest point at the right edge, as on screen.
struct PlotMapping {
    QRectF plot;
    int64_t newestIndex = 0;
    int pointsPerScreen = 1;
    double yMinimum = 0;
    double yMaximum = 1;

    double X(int64_t index) const {
        return plot.right() - static_cast<double>(newestIndex - index) * plot.width() / pointsPerScreen;
    }
    double Y(double value) const { return plot.top() + (yMaximum - value) / (yMaximum - yMinimum) * plot.height(); }
    int Column(int64_t index) const { return static_cast<int>(std::floor(X(index) - plot.left())); }
};

// Adds a column's lowest and highest points in the order they came, so the line keeps its shape.
class ColumnEnvelope {
public:
    explicit ColumnEnvelope(QPolygonF &line) : line_(line) {}

    void Add(int column, double x, double y) {
        if (column != column_) Flush();
        if (column != column_ || empty_) Start(column, x, y);
        if (y < low_.y()) low_ = {x, y};
        if (y > high_.y()) high_ = {x, y};
    }
    void Flush() {
        if (empty_) return;
        const bool lowFirst = low_.x() <= high_.x();
        line_ << (lowFirst ? low_ : high_);
        if (low_ != high_) line_ << (lowFirst ? high_ : low_);
        empty_ = true;
    }

private:
    void Start(int column, double x, double y) {
        column_ = column;
        low_ = high_ = {x, y};
        empty_ = false;
    }

    QPolygonF &line_;
    int column_ = -1;
    bool empty_ = true;
    QPointF low_, high_;
};

// Only the points on the plot and one either side, which join the line to its edges, are visited.
void DrawTrace(QPainter &painter, const TraceHistory &history, const PlotMapping &mapping) {
    const int64_t first = std::max<int64_t>(static_cast<int64_t>(history.OldestIndex()), mapping.newestIndex - mapping.pointsPerScreen - 1);
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(history.totalAppended()) - 1, mapping.newestIndex + 1);
    QPolygonF line;
    ColumnEnvelope envelope(line);
    auto finishLine = [&] {
        envelope.Flush();
        if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
    };
    for (int64_t index = first; index <= last; ++index) {
        const double value = PointAt(history, index);
        if (std::isnan(value)) {
            finishLine();
            continue;
        }
        envelope.Add(mapping.Column(index), mapping.X(index), mapping.Y(value));
    }
    finishLine();
}

// The span the chart shows, held still or live.
void DrawTraces(QPainter &painter, ChartViewport &chart, const QRect &plot) {
    const VisibleSpan span = chart.Visible();
    const PlotMapping mapping{QRectF(plot), span.rightIndex, span.points, span.yMinimum, span.yMaximum};
    const ChartContents contents = chart.Contents();
    painter.save();
    painter.setClipRect(plot);
    for (size_t trace = 0; trace < contents.traces.size(); ++trace) {
        if (!contents.palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(QPen(contents.palette.Colour(static_cast<int>(trace)), 1));
        DrawTrace(painter, contents.traces[trace], mapping);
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
    DrawTraces(painter, chart, axes.plot);
    painter.setPen(widget.palette().color(QPalette::WindowText));
    PaintAxes(painter, axes);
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
