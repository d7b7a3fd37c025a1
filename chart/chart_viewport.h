// What the pieces around a strip chart see of it: its input, context menu, Pause button and exports
// work on this, never on the chart's own class, so that none of them reaches back into it.
#ifndef TOVANEK_CHART_CHART_VIEWPORT_H
#define TOVANEK_CHART_CHART_VIEWPORT_H

#include <QWidget>

#include "chart/chart_axes.h"
#include "chart/chart_contents.h"
#include "chart/chart_cursors.h"
#include "chart/chart_view.h"

namespace tovanek::chart {

class ChartViewport {
public:
    // The chart as a widget: where events arrive, dialogs open and pictures come from.
    virtual QWidget &Widget() = 0;
    // The key beside the plot, drawn into exported pictures.
    virtual QWidget &Key() = 0;
    virtual ChartView &View() = 0;
    virtual ChartCursors &Cursors() = 0;
    virtual LiveSpan Live() const = 0;
    // The axes and plot area as the next paint lays them out.
    virtual AxesLayout Axes() const = 0;
    virtual ChartContents Contents() const = 0;
    // The hover line moved: only the plot needs repainting.
    virtual void HoverMoved() = 0;
    // A measurement cursor was placed or removed: the plot changes, and so does what a screen reader hears.
    virtual void MeasuresChanged() = 0;

    VisibleSpan Visible() { return View().Span(Live()); }

protected:
    ~ChartViewport() = default;
};

}  // namespace tovanek::chart

#endif
