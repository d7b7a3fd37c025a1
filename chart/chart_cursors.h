// The chart's cursors: a hover line under the pointer, and two measurement cursors A and B that stay at
// their points while the data scrolls past.
#ifndef TOVANEK_CHART_CHART_CURSORS_H
#define TOVANEK_CHART_CHART_CURSORS_H

#include <QPainter>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart/chart_contents.h"
#include "chart/chart_view.h"

namespace tovanek::chart {

class ChartCursors {
public:
    enum class Measure { A, B };

    // The pointer's column within the plot; none when it is outside.
    void SetHover(std::optional<double> column) { hoverColumn_ = column; }
    std::optional<double> hoverColumn() const { return hoverColumn_; }
    void Place(Measure which, std::optional<int64_t> index) { (which == Measure::A ? a_ : b_) = index; }
    std::optional<int64_t> Position(Measure which) const { return which == Measure::A ? a_ : b_; }
    void ClearMeasures() { a_.reset(), b_.reset(); }
    bool IsEmpty() const { return !hoverColumn_ && !a_ && !b_; }

    // "t = …" and each visible trace's value at point `index`.
    static QStringList HoverLines(const ChartContents &context, int64_t index);
    // Δt and 1/Δt from A to B, and each visible trace's Δv; empty unless both are placed.
    QStringList MeasureLines(const ChartContents &context) const;
    // Lines for the cursors on the plot, the measurement in its top-left corner and the hover readout
    // beside the hover line; a measurement cursor outside the span shows only in the readout.
    void Paint(QPainter &painter, const QRect &plot, const VisibleSpan &span, const ChartContents &context) const;

private:
    std::optional<double> hoverColumn_;
    std::optional<int64_t> a_;
    std::optional<int64_t> b_;
};

}  // namespace tovanek::chart

#endif
