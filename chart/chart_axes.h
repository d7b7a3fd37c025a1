// Axes, ticks and labels of a strip chart, painted over its plot image.
#ifndef TOVANEK_CHART_CHART_AXES_H
#define TOVANEK_CHART_CHART_AXES_H

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <vector>

#include "chart/label_shapes.h"

namespace tovanek::chart {

struct AxesView {
    double yMinimum = -10;
    double yMaximum = 10;
    // Index of the newest point of the first trace, which sits at the right edge; -1 before any point.
    int64_t newestIndex = -1;
    int pointsPerScreen = 1;
    double secondsPerPoint = 1;
    // Digits after the point of a point's time; labels give only what their step needs.
    int precision = 0;
    // The unit of the y labels.
    QString unit = "V";
};

struct AxisLabel {
    QString text;
    QRect box;
    // Where the tick sits: a row for the y axis, a column for the x axis.
    int tick = 0;
};

struct AxesLayout {
    QRect plot;
    std::vector<AxisLabel> yLabels;
    std::vector<AxisLabel> xLabels;
};

// Ticks at nice values (y in the chart's unit, x in seconds, m:ss or h:mm:ss) and the plot area they leave; every
// label box lies inside `area`, a label that would not fit is left out.
AxesLayout LayOutAxes(LabelShapes &shapes, const QRect &area, const AxesView &view);
// Labels as text, for painters that keep text as text (a drawing).
void PaintAxes(QPainter &painter, const AxesLayout &layout);
// Only the ticks and labels that meet `exposed`, with labels shaped once for the screen.
void PaintAxes(QPainter &painter, const AxesLayout &layout, const QRegion &exposed, LabelShapes &shapes);

// 1, 2 or 5 times a power of ten, at least `raw`.
double NiceStep(double raw);
// A time with `decimals` digits after the point: "12.5 s" below a minute, then "1:05", then "1:00:05".
QString FormatTime(double seconds, int decimals, double largestOnAxis);

}  // namespace tovanek::chart

#endif
