// The button only mirrors the chart's view: pausing by key, wheel or drag checks it too.
#include "chart/pause_button.h"

#include "chart/chart_viewport.h"

namespace tovanek::chart {

PauseButton::PauseButton(ChartViewport &chart) : QToolButton(&chart.Widget()), chart_(chart) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName("Pause view");
    setToolTip("Holds the picture still while acquisition goes on (Space; End returns to live)");
    ShowState(false);
    // The state change, not the click, so that keys and accessible actions pause too; the view ignores
    // the echo of its own change.
    connect(this, &QToolButton::toggled, this, [this](bool paused) { chart_.View().SetPaused(chart_.Live(), paused); });
    connect(&chart.View(), &ChartView::pausedChanged, this, &PauseButton::ShowState);
}

void PauseButton::ShowState(bool paused) {
    setChecked(paused);
    setText(paused ? "Paused" : "Pause");
    setAccessibleDescription(paused ? "The view is held; acquisition goes on" : "The view follows the newest points");
}

}  // namespace tovanek::chart
