// Tick positions and label texts of a strip chart: y from the manual range, x in seconds from the gain.
#include "chart/chart_axes.h"

#include <cmath>

namespace tovanek::ui {
namespace {

// The y labels get what the tick and a gap of two pixels leave of this: 60 - 4 - 2 = 54 pixels.
constexpr int kLeftMargin = 60;
constexpr int kBottomMargin = 22;
constexpr int kTopMargin = 8;
constexpr int kRightMargin = 16;
// Must stay at least 2, since the shares divide by one less. Five ticks stand at 0, 0.25, 0.5,
// 0.75 and 1 of the axis.
constexpr int kTickCount = 5;
constexpr int kTickLength = 4;

void PaintYAxis(QPainter &painter, const QRect &plot, const AxesView &view) {
    for (int tick = 0; tick < kTickCount; ++tick) {
        const double share = static_cast<double>(tick) / (kTickCount - 1);
        // The last pixel row is height - 1 above the first, so share 1 lands exactly on the top
        // row. In a plot 201 pixels high, share 0.25 is 50 pixels above the bottom.
        const int y = plot.bottom() - static_cast<int>(std::lround(share * (plot.height() - 1)));
        const double value = view.yMinimum + share * (view.yMaximum - view.yMinimum);
        painter.drawLine(plot.left() - kTickLength, y, plot.left(), y);
        const QRect label(0, y - 8, plot.left() - kTickLength - 2, 16);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'g', 4));
    }
}

void PaintXAxis(QPainter &painter, const QRect &plot, const AxesView &view) {
    for (int tick = 0; tick < kTickCount; ++tick) {
        const double share = static_cast<double>(tick) / (kTickCount - 1);
        const double pointsFromRight = (1.0 - share) * view.pointsPerScreen;
        // Adding a half before floor rounds to the nearest point, below zero too. With newest
        // index 999 and 1000 points per screen, the ticks fall on -1, 249, 499, 749 and 999.
        const double index = std::floor(static_cast<double>(view.newestIndex) - pointsFromRight + 0.5);
        // Points before the first do not exist, so a chart still filling has labels only on its
        // right part, and an empty one (newest index -1) has none.
        if (index < 0) continue;
        const int x = plot.left() + static_cast<int>(std::lround(share * (plot.width() - 1)));
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + kTickLength);
        const QRect label(x - 40, plot.bottom() + kTickLength, 80, kBottomMargin - kTickLength);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, FormatSeconds(index * view.secondsPerPoint, view.precision));
    }
}

}  // namespace

QRect PlotAreaWithin(const QRect &widget) {
    return widget.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

void PaintAxes(QPainter &painter, const QRect &plot, const AxesView &view) {
    // A one-pixel outline drawn by drawRect reaches one pixel past the rectangle's width and
    // height, so the frame runs just outside the plot and covers none of its pixels.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    PaintYAxis(painter, plot, view);
    PaintXAxis(painter, plot, view);
}

QString FormatSeconds(double seconds, int precision) {
    if (precision >= 0) return QString::number(seconds, 'f', precision);
    // Precision -2 gives a step of 100, so 1234 seconds become 12 steps and read "1200". The 'f'
    // format keeps large values from turning into exponents.
    const double step = std::pow(10.0, -precision);
    return QString::number(std::round(seconds / step) * step, 'f', 0);
}

}  // namespace tovanek::ui
