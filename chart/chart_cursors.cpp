// Readouts are built only when a paint shows them, so cursors cost nothing per tick.
#include "chart/chart_cursors.h"

#include <cmath>

#include "chart/chart_axes.h"
#include "chart/readout_digits.h"

namespace tovanek::chart {
namespace {

// Draws the cursors over the plot and turns the points under them into text. Paint drives
// everything: cursor lines A and B first, then the measurement box, then the hover line with its
// own box, so later items cover earlier ones. A and B are kept as point indices, while the hover
// is a pixel column that becomes an index again at each paint. Both boxes get their lines from the
// chart's contents, formatted by the helpers below, and share DrawReadout.
const QColor kHoverColour(200, 200, 200);
const QColor kMeasureColour(255, 210, 80);
const QColor kReadoutBackground(0, 0, 0, 170);
constexpr int kReadoutPadding = 4;

// Names may be fewer than traces or left empty; the fallback counts from one, so trace 0 without a
// name reads "Trace 1".
QString TraceName(const ChartContents &context, int trace) {
    return trace < context.names.size() && !context.names[trace].isEmpty() ? context.names[trace] : QString("Trace %1").arg(trace + 1);
}

// A value to the chart's resolution: the digits its range gives, in its unit.
QString Value(const ChartContents &context, double value) {
    // NaN stands for a point without a value and gets a bare dash, without a unit.
    if (std::isnan(value)) return QString("–");
    const int decimals = DecimalsForRange(context.yMinimum, context.yMaximum);
    // Anything that would round to zero is made a plain zero: with 3 decimals the limit is 0.0005,
    // so -0.0004 prints as "0.000".
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // never "-0.000"
    return QString::number(value, 'f', decimals) + " " + context.unit;
}

// Times are whole numbers of points, so they are exact to the digits of one point's time.
QString Seconds(const ChartContents &context, double seconds) {
    return QString::number(seconds, 'f', DecimalsForStep(context.secondsPerPoint)) + " s";
}

QString Frequency(const ChartContents &context, double seconds) {
    // A and B on the same point give a zero span, which has no reciprocal. Otherwise the sign is
    // kept: B half a second before A reads as -2 Hz.
    if (seconds == 0) return QString("–");
    return QString::number(1 / seconds, 'f', DecimalsForReciprocal(seconds, context.secondsPerPoint)) + " Hz";
}

void DrawCursorLine(QPainter &painter, const QRect &plot, const VisibleSpan &span, int64_t index, QColor colour, const QString &tag) {
    // On the column that shows the point's ink.
    const int64_t column = span.Map(plot.width()).Column(index);
    // A cursor scrolled out of view draws no line but keeps its index. The test is made in 64
    // bits, before the cast to int, because a far-off point may have a column that an int cannot
    // hold.
    if (column < 0 || column >= plot.width()) return;
    const int x = plot.left() + static_cast<int>(column);
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    painter.drawLine(x, plot.top(), x, plot.bottom());
    if (!tag.isEmpty()) painter.drawText(x + 2, plot.bottom() - 2, tag);
}

// As many lines as fit in the plot, the last one saying how many more there are.
QStringList Fitting(QStringList lines, int lineHeight, int height) {
    // With a height of 100 and lines of 15, (100 - 8) / 15 leaves room for 6. The outer max keeps
    // at least one line in a very low plot, the inner one prevents a division by zero.
    const int room = std::max(1, (height - 2 * kReadoutPadding) / std::max(1, lineHeight));
    if (lines.size() <= room) return lines;
    // The note takes a line of its own, hence the + 1: of 10 lines with room for 6, five stay and
    // the sixth says "… 5 more".
    const qsizetype hidden = lines.size() - room + 1;
    lines.resize(room - 1);
    lines.append(QString("… %1 more").arg(hidden));
    return lines;
}

// The box starts at column `x` and runs right, or ends there when it would leave the plot.
void DrawReadout(QPainter &painter, const QRect &plot, int x, const QStringList &all) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QStringList lines = Fitting(all, metrics.height(), plot.height());
    int width = 0;
    for (const QString &line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    QRect box(x, plot.top() + 2, width + 2 * kReadoutPadding, static_cast<int>(lines.size()) * metrics.height() + 2 * kReadoutPadding);
    // The hover passes an `x` 8 pixels right of the pointer's column, so taking 8 off makes the
    // flipped box end at that column.
    if (box.right() > plot.right()) box.moveRight(x - 8);
    painter.fillRect(box, kReadoutBackground);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(kReadoutPadding, kReadoutPadding, 0, 0), Qt::AlignLeft | Qt::AlignTop, lines.join('\n'));
}

}  // namespace

QStringList ChartCursors::HoverLines(const ChartContents &context, int64_t index) {
    QStringList lines{"t = " + Seconds(context, static_cast<double>(index) * context.secondsPerPoint)};
    for (size_t trace = 0; trace < context.traces.size(); ++trace) {
        if (!context.palette.IsVisible(static_cast<int>(trace))) continue;
        lines.append(TraceName(context, static_cast<int>(trace)) + ": " +
                     Value(context, ReadingOf(context, trace, index)));
    }
    return lines;
}

QStringList ChartCursors::MeasureLines(const ChartContents &context) const {
    if (!a_ || !b_) return {};
    // The indices are subtracted as integers before scaling, so the distance stays exact however
    // far along the chart is. It is negative when B lies before A.
    const double seconds = static_cast<double>(*b_ - *a_) * context.secondsPerPoint;
    QStringList lines{"Δt = " + Seconds(context, seconds)};
    lines.append("1/Δt = " + Frequency(context, seconds));
    for (size_t trace = 0; trace < context.traces.size(); ++trace) {
        if (!context.palette.IsVisible(static_cast<int>(trace))) continue;
        // A NaN reading at either cursor makes the difference NaN, which Value shows as a dash.
        const double delta = ReadingOf(context, trace, *b_) - ReadingOf(context, trace, *a_);
        lines.append(TraceName(context, static_cast<int>(trace)) + ": Δv = " + Value(context, delta));
    }
    return lines;
}

void ChartCursors::Paint(QPainter &painter, const QRect &plot, const VisibleSpan &span, const ChartContents &context) const {
    if (IsEmpty() || !plot.isValid()) return;
    painter.save();
    // Keeps lines, tags and boxes off the axes; the surrounding save and restore give the caller
    // its clip and pen back.
    painter.setClipRect(plot);
    if (a_) DrawCursorLine(painter, plot, span, *a_, kMeasureColour, "A");
    if (b_) DrawCursorLine(painter, plot, span, *b_, kMeasureColour, "B");
    const QStringList measured = MeasureLines(context);
    if (!measured.isEmpty()) DrawReadout(painter, plot, plot.left() + 2, measured);
    if (hoverColumn_) {
        // The line is drawn at the column of the point found here, while the box follows the
        // pointer itself, so the two can differ slightly when points are wider than a pixel.
        const int64_t index = span.Map(plot.width()).IndexAtPixel(static_cast<int64_t>(std::floor(*hoverColumn_)));
        DrawCursorLine(painter, plot, span, index, kHoverColour, {});
        DrawReadout(painter, plot, plot.left() + static_cast<int>(std::lround(*hoverColumn_)) + 8, HoverLines(context, index));
    }
    painter.restore();
}

}  // namespace tovanek::chart
