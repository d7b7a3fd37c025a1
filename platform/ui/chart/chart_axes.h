// Axes, ticks and labels of a strip chart, painted over its plot image.
#ifndef TOVANEK_UI_CHART_AXES_H
#define TOVANEK_UI_CHART_AXES_H

#include <QPainter>
#include <QRect>
#include <QString>
#include <cstdint>

namespace tovanek::ui {

struct AxesView {
    double yMinimum = -10;
    double yMaximum = 10;
    // Index of the newest point of the first trace, which sits at the right edge; -1 before any point.
    int64_t newestIndex = -1;
    int pointsPerScreen = 1;
    double secondsPerPoint = 1;
    int precision = 0;
};

// Space around the plot that the labels need.
QRect PlotAreaWithin(const QRect &widget);
void PaintAxes(QPainter &painter, const QRect &plot, const AxesView &view);
// Seconds with `precision` decimals; a negative precision rounds to tens, hundreds, and so on.
QString FormatSeconds(double seconds, int precision);

}  // namespace tovanek::ui

#endif
