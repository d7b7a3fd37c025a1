// Ties a panel's charts to the run time: frames paced against the panel's timers, data saved as CSV.
#ifndef TOVANEK_UI_CHART_PACING_H
#define TOVANEK_UI_CHART_PACING_H

#include <QWidget>

#include "chart/frame_pacer.h"

namespace tovanek::ui {

// Without a pacer (no run time yet) each chart paints as soon as it changes.
void ConnectCharts(QWidget &root, chart::FramePacer *pacer);

}  // namespace tovanek::ui

#endif
