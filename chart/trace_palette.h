// The trace colours of one chart: the colours of its key controls first, then distinct colours.
#ifndef TOVANEK_CHART_TRACE_PALETTE_H
#define TOVANEK_CHART_TRACE_PALETTE_H

#include <QColor>
#include <algorithm>
#include <vector>

namespace tovanek::chart {

class TracePalette {
public:
    static constexpr int kMaximumKeys = 16;

    // Trace `position` takes `colour`; the program sets it through the chart's key control.
    void SetKeyColour(int position, QColor colour);
    // Works out the colours of `traces` traces; the only place that allocates, so drawing never does.
    void Fit(int traces);
    QColor Colour(int trace) const { return colours_[static_cast<size_t>(trace) % colours_.size()]; }
    // Whether the trace is drawn at all; Fit keeps the choice of every trace that remains.
    void SetVisible(int trace, bool visible);
    bool IsVisible(int trace) const { return trace < 0 || static_cast<size_t>(trace) >= visible_.size() || visible_[trace]; }
    void ShowAll() { std::fill(visible_.begin(), visible_.end(), 1); }

private:
    bool CloseToAKey(QColor candidate) const;

    std::vector<QColor> keys_;
    std::vector<QColor> colours_{QColor(Qt::white)};
    std::vector<char> visible_;
};

}  // namespace tovanek::chart

#endif
