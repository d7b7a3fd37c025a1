// Tick positions and label texts of a strip chart: y at nice values in the shown range, x at nice times
// that stay with the points they label as the picture scrolls.
#include "chart/chart_axes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace tovanek::chart {
namespace {

constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;
constexpr int kRightMargin = 8;
// Least height aimed at for each y tick: a plot 200 pixels high asks for 5 intervals, before the
// step is rounded up to a nice one.
constexpr int kPixelsPerYTick = 40;
constexpr int kXLabelSpacing = 24;
constexpr double kMinute = 60;
constexpr double kHour = 3600;
// Whole seconds up to half a day. They must stay in ascending order, because the search takes the
// first step that is large enough.
constexpr std::array<double, 17> kTimeSteps = {1,    2,    5,    10,   15,    30,    60,    120,   300,
                                               600,  900,  1800, 3600, 7200,  10800, 21600, 43200};

// Digits needed after the point to write a multiple of the step: 0.2 gives 1, 0.05 gives 2, 50
// gives 0. The small term keeps a logarithm that falls just under a whole number from adding a
// digit.
int DecimalsFor(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

// Below a second the steps are decimal; beyond the table they are nice numbers of whole days, so
// 100000 s (about 1.16 days) becomes 2 days.
double NiceTimeStep(double raw) {
    if (raw < 1) return NiceStep(raw);
    const auto found = std::find_if(kTimeSteps.begin(), kTimeSteps.end(), [raw](double step) { return step >= raw; });
    return found != kTimeSteps.end() ? *found : NiceStep(raw / 86400) * 86400;
}

QString WithUnit(double value, int decimals, const QString &unit) {
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // never "-0"
    return QString::number(value, 'f', decimals) + " " + unit;
}

// Ticks at whole multiples of the step, so that their values are exact to the digits shown.
std::vector<AxisLabel> YLabels(LabelShapes &shapes, int plotHeight, const AxesView &view) {
    const double span = view.yMaximum - view.yMinimum;
    // For -10 to 10 on 200 pixels the raw step is 20 / 5 = 4, which becomes 5 and gives ticks at
    // -10, -5, 0, 5 and 10.
    const double step = NiceStep(span / std::max(1, plotHeight / kPixelsPerYTick));
    const int decimals = DecimalsFor(step);
    std::vector<AxisLabel> labels;
    // Multiplying a counter avoids the error that repeated adding would build up; the tolerances
    // keep a tick that lies on either limit.
    for (double k = std::ceil(view.yMinimum / step - 1e-9); k * step <= view.yMaximum + step * 1e-9; ++k) {
        const double share = (view.yMaximum - k * step) / span;
        // The tick is still relative to the plot's top and the box has no position, as the plot's
        // left edge depends on the widest of these labels.
        labels.push_back(
            {WithUnit(k * step, decimals, view.unit), {}, static_cast<int>(std::lround(share * (plotHeight - 1)))});
    }
    for (AxisLabel &label : labels) label.box.setSize({shapes.Width(label.text) + 1, shapes.Metrics().height()});
    return labels;
}

// Shifts the ticks in place, so it must run just once for a set of labels.
void PlaceYLabels(std::vector<AxisLabel> &labels, const QRect &plot) {
    for (AxisLabel &label : labels) {
        label.tick += plot.top();
        label.box.moveTopLeft({plot.left() - kTickLength - kLabelGap - label.box.width(), label.tick - label.box.height() / 2});
    }
}

std::vector<AxisLabel> XLabels(LabelShapes &shapes, const QRect &area, const QRect &plot, const AxesView &view) {
    const double gain = view.secondsPerPoint;
    const double newest = static_cast<double>(std::max<int64_t>(view.newestIndex, 0));
    const double right = newest * gain;
    const double left = right - view.pointsPerScreen * gain;
    // The width is needed before the step, and so its number of decimals, is known; at least three
    // decimals are therefore assumed.
    const QString widest = LabelShapes::WithDigitsAsZeros(FormatTime(right, std::max(3, view.precision), right));
    const double pixelsPerSecond = plot.width() / (view.pointsPerScreen * gain);
    // The step must span one label and its gap: with 56 + 24 = 80 pixels and 80 pixels per second,
    // it is 1 s.
    const double step = NiceTimeStep((shapes.Width(widest) + kXLabelSpacing) / pixelsPerSecond);
    const int decimals = DecimalsFor(step);
    std::vector<AxisLabel> labels;
    for (double k = std::ceil(std::max(0.0, left) / step - 1e-9); k * step <= right + step * 1e-9; ++k) {
        const double fromRight = (right - k * step) * pixelsPerSecond;
        // Counted back from the plot's last pixel column, where the newest point lies. A tick
        // exactly at the left limit lands one pixel outside the plot and is dropped below.
        const int x = plot.left() + plot.width() - 1 - static_cast<int>(std::lround(fromRight));
        AxisLabel label{FormatTime(k * step, decimals, right), {}, x};
        const int width = shapes.Width(label.text) + 1;
        label.box = QRect(x - width / 2, plot.bottom() + kTickLength + 1, width, shapes.Metrics().height());
        if (area.contains(label.box) && x >= plot.left()) labels.push_back(label);
    }
    return labels;
}

}  // namespace

// Rounds up to 1, 2, 5 or 10 times a power of ten: 0.03 becomes 0.05. Zero, negative, infinite and
// NaN input gives 1, and the tolerance keeps a rounding error from pushing an exact 2 up to 5.
double NiceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    const double nice = fraction <= 1 + 1e-9 ? 1 : fraction <= 2 + 1e-9 ? 2 : fraction <= 5 + 1e-9 ? 5 : 10;
    return nice * power;
}

// The largest time on the axis picks the form, so that labels of one axis match: 3725.5 with one
// decimal reads "1:02:05.5" on an axis that reaches an hour.
QString FormatTime(double seconds, int decimals, double largestOnAxis) {
    if (largestOnAxis < kMinute) return QString::number(seconds, 'f', decimals) + " s";
    // Rounding comes before the split into minutes, so 119.96 with one decimal reads "2:00.0" and
    // not "1:60.0".
    const double rounded = std::round(seconds * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    const auto hours = static_cast<long long>(rounded / kHour);
    const auto minutes = static_cast<long long>((rounded - hours * kHour) / kMinute);
    const double rest = rounded - hours * kHour - minutes * kMinute;
    const QString secondsText = QString::number(rest, 'f', decimals).rightJustified(decimals > 0 ? decimals + 3 : 2, '0');
    if (largestOnAxis < kHour) return QString("%1:%2").arg(hours * 60 + minutes).arg(secondsText);
    return QString("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar('0')).arg(secondsText);
}

// The height is settled first, then the y labels, whose widest text sets the left margin, and only
// then the x labels, which need the final plot width.
AxesLayout LayOutAxes(LabelShapes &shapes, const QRect &area, const AxesView &view) {
    const int lineHeight = shapes.Metrics().height();
    // Half a line of room lets the topmost y label, centred on its tick, stay inside the area.
    const int top = lineHeight / 2 + 1;
    const int bottom = kTickLength + 1 + lineHeight;
    const int plotHeight = std::max(1, area.height() - top - bottom);
    AxesLayout layout;
    layout.yLabels = YLabels(shapes, plotHeight, view);
    int widest = 0;
    for (const AxisLabel &label : layout.yLabels) widest = std::max(widest, label.box.width());
    layout.plot = area.adjusted(widest + kTickLength + kLabelGap, top, -kRightMargin, -bottom);
    // With no room for a plot, the x labels stay empty and the y labels unplaced.
    if (!layout.plot.isValid()) return layout;
    PlaceYLabels(layout.yLabels, layout.plot);
    layout.xLabels = XLabels(shapes, area, layout.plot, view);
    return layout;
}

namespace {

// Draws the frame and those ticks and labels that meet `exposed`, each label with `drawLabel`.
template <typename DrawLabel>
void PaintAxesWith(QPainter &painter, const AxesLayout &layout, const QRegion &exposed, DrawLabel drawLabel) {
    const QRect &plot = layout.plot;
    // With a one-pixel pen the outline runs just outside the plot, leaving the plot's own pixels
    // alone.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    for (const AxisLabel &label : layout.yLabels) {
        const QLine tick(plot.left() - kTickLength, label.tick, plot.left() - 1, label.tick);
        if (!exposed.intersects(label.box.united(QRect(tick.p1(), tick.p2())))) continue;
        painter.drawLine(tick);
        drawLabel(label, Qt::AlignRight);
    }
    for (const AxisLabel &label : layout.xLabels) {
        painter.drawLine(label.tick, plot.bottom() + 1, label.tick, plot.bottom() + kTickLength);
        // Only the label is tested here; the x tick is drawn whatever is exposed.
        if (exposed.intersects(label.box)) drawLabel(label, Qt::AlignHCenter);
    }
}

}  // namespace

void PaintAxes(QPainter &painter, const AxesLayout &layout) {
    const QRect everything(QPoint(INT_MIN / 2, INT_MIN / 2), QPoint(INT_MAX / 2, INT_MAX / 2));
    PaintAxesWith(painter, layout, QRegion(everything), [&painter](const AxisLabel &label, Qt::Alignment horizontal) {
        painter.drawText(label.box, horizontal | Qt::AlignTop, label.text);
    });
}

void PaintAxes(QPainter &painter, const AxesLayout &layout, const QRegion &exposed, LabelShapes &shapes) {
    PaintAxesWith(painter, layout, exposed, [&](const AxisLabel &label, Qt::Alignment horizontal) {
        shapes.Draw(painter, label.box, horizontal, label.text);
    });
}

}  // namespace tovanek::chart
