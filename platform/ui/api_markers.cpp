// UiAddChartMarker: a marker on a strip chart, placed by the clock of the schedule that paces its points.
#include <cmath>
#include <cstring>

#include "chart/strip_chart.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;
using tovanek::chart::StripChart;

extern "C" int UiAddChartMarker(int panel, int control, double seconds, const char *text) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        auto *chart = qobject_cast<StripChart *>(found.widget);
        if (!chart) return UI_ERR_BAD_CONTROL;
        if (!std::isfinite(seconds) || !text || strnlen(text, UI_MARKER_TEXT_SIZE) >= UI_MARKER_TEXT_SIZE)
            return UI_ERR_BAD_VALUE;
        chart->AddMarker({chart->AxisSecondsAt(seconds), QString::fromUtf8(text)});
        return UI_SUCCESS;
    });
}
