// Hands a chart its traces' scalings, unit and names from the channel units of its group.
#ifndef TOVANEK_UI_UNITS_CHART_UNITS_H
#define TOVANEK_UI_UNITS_CHART_UNITS_H

#include <QStringList>

#include "chart/strip_chart.h"

namespace tovanek::ui {

// `physicalNames` are the channels of the chart's traces, in trace order; the legend shows each
// channel's alias where it has one. A group that sets nothing shows volts and those names unchanged.
void ApplyChannelUnits(chart::StripChart &chart, const QStringList &physicalNames);

}  // namespace tovanek::ui

#endif
