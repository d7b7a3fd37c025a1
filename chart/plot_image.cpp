// Scrolling and incremental drawing of the plot image; no antialiasing, 1-pixel cosmetic pens.
#include "chart/plot_image.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tovanek::chart {
namespace {

// Qt hands a blit of more rows than about this to its thread pool, and on a small machine the hand-over
// costs more than the copy, so the image goes up in bands.
constexpr int kRowsPerBand = 64;

}  // namespace

void PlotImage::Resize(QSize size) {
    image_ = QImage(size, QImage::Format_RGB32);
    Clear();
}

void PlotImage::Clear() { image_.fill(kPlotBackground); }

void PlotImage::ScrollLeft(int columns) {
    const int width = image_.width();
    columns = std::clamp(columns, 0, width);
    if (columns == 0) return;
    const size_t kept = static_cast<size_t>(width - columns) * sizeof(QRgb);
    for (int row = 0; row < image_.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(image_.scanLine(row));
        std::memmove(line, line + columns, kept);
        std::fill(line + (width - columns), line + width, kPlotBackground.rgb());
    }
}

void PlotImage::ClearLeftOf(int column) {
    column = std::clamp(column, 0, image_.width());
    for (int row = 0; row < image_.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(image_.scanLine(row));
        std::fill(line, line + column, kPlotBackground.rgb());
    }
}

void PlotImage::DrawTraces(const std::vector<TraceHistory> &traces, int64_t fromIndex, const ScaleMap &map,
                           const TracePalette &palette) {
    if (image_.isNull()) return;
    const int64_t fromColumn = map.Column(std::max(fromIndex, map.FirstIndex(0)));
    const bool columnsHoldPoints = map.points >= map.width;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Where traces cross, the one drawn last shows: the columns drawn again are cleared and drawn in
    // trace order, and nothing spills left of them, so they come out as a full redraw draws them.
    if (fromIndex != kFromLeftEdge) {
        const QRect redrawn(static_cast<int>(std::max<int64_t>(0, fromColumn)), 0, image_.width(), image_.height());
        painter.fillRect(redrawn, kPlotBackground);
        painter.setClipRect(redrawn);
    }
    for (size_t trace = 0; trace < traces.size(); ++trace) {
        if (!palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(TracePen(palette.Colour(static_cast<int>(trace))));
        // At several points a column, the extents cost the columns drawn, however fast points arrive;
        // the column left of the first one redrawn carries the join into it.
        if (columnsHoldPoints || ReachesSummaries(traces[trace], map, map.FirstIndex(fromColumn) - 1))
            SummariseColumns(traces[trace], map, static_cast<int>(fromColumn) - 1, columns_);
        else WalkColumns(traces[trace], map, map.FirstIndex(fromColumn) - 1, columns_);
        StrokeColumns(painter, columns_, map, lines_);
    }
}

void PlotImage::Show(QPainter &painter, const QRect &target) const {
    const double rowsPerPixel = static_cast<double>(image_.height()) / target.height();
    for (int top = 0; top < image_.height(); top += kRowsPerBand) {
        const int rows = std::min(kRowsPerBand, image_.height() - top);
        const QRectF band(target.left(), target.top() + top / rowsPerPixel, target.width(), rows / rowsPerPixel);
        painter.drawImage(band, image_, QRectF(0, top, image_.width(), rows));
    }
}

QPen TracePen(QColor colour) {
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace tovanek::chart
