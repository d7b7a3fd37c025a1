// The button only mirrors the chart's view: pausing by key, wheel or drag checks it too.
#include "chart/pause_button.h"

#include "chart/strip_chart.h"

namespace tovanek::ui {

PauseButton::PauseButton(StripChart &chart) : QToolButton(&chart), chart_(chart) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName("Pause view");
    setToolTip("Holds the picture still while acquisition goes on (Space; End returns to live)");
    ShowState(false);
    connect(this, &QToolButton::clicked, this, [this](bool paused) { chart_.view().SetPaused(chart_.Live(), paused); });
    connect(&chart.view(), &ChartView::pausedChanged, this, &PauseButton::ShowState);
}

void PauseButton::ShowState(bool paused) {
    setChecked(paused);
    setText(paused ? "Paused" : "Pause");
    setAccessibleDescription(paused ? "The view is held; acquisition goes on" : "The view follows the newest points");
}

}  // namespace tovanek::ui
