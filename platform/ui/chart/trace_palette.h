// The trace colours of one chart: the colours of its key controls first, then distinct colours.
#ifndef TOVANEK_UI_TRACE_PALETTE_H
#define TOVANEK_UI_TRACE_PALETTE_H

#include <QColor>
#include <vector>

namespace tovanek::ui {

class TracePalette {
public:
    static constexpr int kMaximumKeys = 16;

    // Trace `position` takes `colour`; the program sets it through the chart's key control.
    void SetKeyColour(int position, QColor colour);
    // Works out the colours of `traces` traces; the only place that allocates, so drawing never does.
    void Fit(int traces);
    QColor Colour(int trace) const { return colours_[static_cast<size_t>(trace) % colours_.size()]; }

private:
    bool CloseToAKey(QColor candidate) const;

    std::vector<QColor> keys_;
    std::vector<QColor> colours_{QColor(Qt::white)};
};

}  // namespace tovanek::ui

#endif
