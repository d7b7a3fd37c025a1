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

// Joins points column by column: points sharing a column become one vertical span from lowest to
// highest, and consecutive columns are joined from the last point of one to the first of the next.
// The lines are gathered and drawn in one call per trace, as a call costs far more than the few pixels
// of each line.
class TraceStroke {
public:
    explicit TraceStroke(std::vector<QLine> &lines) : lines_(lines) { lines_.clear(); }

    void Add(int x, int row) {
        if (open_ && x == x_) {
            lowest_ = std::min(lowest_, row);
            highest_ = std::max(highest_, row);
        } else {
            if (open_) FinishColumn(x, row);
            x_ = x;
            lowest_ = highest_ = row;
            open_ = true;
        }
        last_ = row;
    }

    // A gap (a NaN point): the next point starts a new line.
    void Break() {
        if (open_) lines_.emplace_back(x_, lowest_, x_, highest_);
        open_ = false;
    }

    void DrawWith(QPainter &painter) {
        Break();
        painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    }

private:
    void FinishColumn(int nextX, int nextRow) {
        lines_.emplace_back(x_, lowest_, x_, highest_);
        lines_.emplace_back(x_, last_, nextX, nextRow);
    }

    std::vector<QLine> &lines_;
    bool open_ = false;
    int x_ = 0;
    int lowest_ = 0;
    int highest_ = 0;
    int last_ = 0;
};

// The first point index whose absolute column is `column` or later.
uint64_t FirstIndexFrom(int64_t column, const PlotScale &scale) {
    if (column <= 0) return 0;
    const auto width = static_cast<uint64_t>(scale.width);
    return (static_cast<uint64_t>(column) * static_cast<uint64_t>(scale.pointsPerScreen) + width - 1) / width;
}

// A history holds far more than fits on screen, so drawing starts at the last point left of the plot:
// it draws nothing there, but joins the line to the first point inside.
void DrawTrace(QPainter &painter, const TraceHistory &history, size_t firstPosition, const PlotScale &scale,
               std::vector<QLine> &lines) {
    if (history.size() == 0) return;
    const uint64_t oldestIndex = history.totalAppended() - history.size();
    const int64_t rightColumn = scale.AbsoluteColumn(history.totalAppended() - 1) - (scale.width - 1);
    const uint64_t firstInside = FirstIndexFrom(rightColumn, scale);
    if (firstInside > oldestIndex + 1) firstPosition = std::max(firstPosition, static_cast<size_t>(firstInside - 1 - oldestIndex));
    TraceStroke stroke(lines);
    for (size_t position = firstPosition; position < history.size(); ++position) {
        const double value = history.At(position);
        if (std::isnan(value)) {
            stroke.Break();
            continue;
        }
        const auto x = static_cast<int>(scale.AbsoluteColumn(oldestIndex + position) - rightColumn);
        stroke.Add(x, scale.Row(value));
    }
    stroke.DrawWith(painter);
}

}  // namespace

int64_t PlotScale::AbsoluteColumn(uint64_t pointIndex) const {
    return static_cast<int64_t>(pointIndex * static_cast<uint64_t>(width) / static_cast<uint64_t>(pointsPerScreen));
}

int64_t PlotScale::OldestColumn(const TraceHistory &history) const {
    const uint64_t newest = history.totalAppended() - 1;
    return width - 1 - (AbsoluteColumn(newest) - AbsoluteColumn(newest + 1 - history.size()));
}

int PlotScale::Row(double value) const {
    const double span = yMaximum > yMinimum ? yMaximum - yMinimum : 1.0;
    const double row = (yMaximum - value) / span * (height - 1);
    return static_cast<int>(std::lround(std::clamp(row, -2.0, height + 1.0)));
}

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

void PlotImage::DrawTraces(const std::vector<TraceHistory> &traces, size_t newestPoints, const PlotScale &scale,
                           const TracePalette &palette) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (size_t trace = 0; trace < traces.size(); ++trace) {
        if (!palette.IsVisible(static_cast<int>(trace))) continue;
        painter.setPen(TracePen(palette.Colour(static_cast<int>(trace))));
        const size_t held = traces[trace].size();
        DrawTrace(painter, traces[trace], held > newestPoints ? held - newestPoints : 0, scale, lines_);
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
