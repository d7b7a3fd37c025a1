/*
 * Gives every StripChart below the root the pacer, even a null one, and one shared CSV row writer,
 * then connects each timer's ticksDelivered to the pacer; controls added later are not reached.
 */
#include "chart_pacing.h"

#include <memory>

#include "chart/strip_chart.h"
#include "chart_csv_rows.h"
#include "timer/timer_control.h"

namespace tovanek::ui {

void ConnectCharts(QWidget &root, chart::FramePacer *pacer) {
    const auto rows = std::make_shared<const ChartCsvRows>();
    for (chart::StripChart *strip : root.findChildren<chart::StripChart *>()) {
        strip->SetPacer(pacer);
        strip->SetRowWriter(rows);
    }
    if (!pacer) return;
    for (TimerControl *timer : root.findChildren<TimerControl *>())
        QObject::connect(timer, &TimerControl::ticksDelivered, pacer, &chart::FramePacer::AfterDeliveries);
}

}  // namespace tovanek::ui
