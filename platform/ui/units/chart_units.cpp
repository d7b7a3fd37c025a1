// The channels of a chart's traces are kept on the chart, so that the channel table can find each
// channel's live value in it.
#include "chart_units.h"

#include "units/units_store.h"

namespace tovanek::ui {

void ApplyChannelUnits(chart::StripChart &chart, const QStringList &physicalNames) {
    chart.setProperty("tracePhysicalNames", physicalNames);
    const GroupScaling shown = ChannelUnits().ForGroup(chart.group(), physicalNames);
    chart.SetScalings(shown.scalings, shown.unit);
    chart.SetTraceNames(shown.names);
}

}  // namespace tovanek::ui
