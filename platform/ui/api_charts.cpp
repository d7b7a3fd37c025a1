// UiSetAxisRange, UiAppendChartPoints (timed by the tick or by a device clock) and UiSetChartTraceNames on strip charts.
#include <cstring>

#include "run_time.h"
#include "chart/chart_analysis.h"
#include "chart/strip_chart.h"
#include "timer/tick_stamp.h"
#include "ui.h"
#include "units/chart_units.h"

using namespace tovanek::ui;
using tovanek::chart::StripChart;

namespace {

// Room for the names of the most traces a chart takes, at up to 64 bytes a name.
constexpr size_t kLongestNames = static_cast<size_t>(StripChart::kMaximumTraces) * 64;

// Either a chart or the reason there is none: FindChart returns a null chart exactly when the
// status is not UI_SUCCESS, so callers test the status alone before they use the pointer.
struct ChartLookup {
    StripChart *chart = nullptr;
    int status = UI_SUCCESS;
};

ChartLookup FindChart(int panel, int control) {
    const ControlLookup found = FindControl(panel, control);
    if (found.status != UI_SUCCESS) return {nullptr, found.status};
    auto *chart = qobject_cast<StripChart *>(found.widget);
    // The control exists but is no strip chart, which is told apart from the lookup's own failures
    // above.
    return {chart, chart ? UI_SUCCESS : UI_ERR_BAD_CONTROL};
}

// A null values pointer is accepted with a count of 0, so an empty append is valid and still
// reaches the chart. Doubles are the one data type taken, which is what makes the cast in
// AppendPoints correct.
bool IsValidAppend(const void *values, int count, int startIndex, int skipCount, int dataType) {
    return dataType == UI_VAL_DOUBLE && count >= 0 && startIndex >= 0 && skipCount >= 0 && (values || count == 0);
}

// A point slot of its own is a tick of the program's timer; without one, a sample of the device's clock.
int AppendPoints(int panel, int control, const void *values, int count, int startIndex, int skipCount, int dataType,
                 const tovanek::chart::PointSlot &slot, bool softwareTimed) {
    return Guarded([&] {
        const ChartLookup found = FindChart(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!IsValidAppend(values, count, startIndex, skipCount, dataType)) return UI_ERR_BAD_VALUE;
        found.chart->Append(static_cast<const double *>(values), count, startIndex, skipCount, slot);
        // Set again at each append, so the analysis goes by the way the latest points came.
        found.chart->Analysis().SetSoftwareTimed(softwareTimed);
        return UI_SUCCESS;
    });
}

}  // namespace

extern "C" int UiSetAxisRange(int panel, int control, int axis, int mode, double minimum, double maximum) {
    return Guarded([&] {
        const ChartLookup found = FindChart(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        // The manual y axis is the one combination supported; other axes and modes are refused
        // before the range is looked at.
        if (axis != UI_YAXIS || mode != UI_MANUAL) return UI_ERR_BAD_ATTRIBUTE;
        if (!StripChart::IsValidRange(minimum, maximum)) return UI_ERR_BAD_VALUE;
        found.chart->setYRange(minimum, maximum);
        return UI_SUCCESS;
    });
}

extern "C" int UiAppendChartPoints(int panel, int control, const void *values, int count, int startIndex,
                                   int skipCount, int dataType) {
    // CurrentTick() is read at the call, so the points get the slot of the tick that is current at
    // that moment.
    return AppendPoints(panel, control, values, count, startIndex, skipCount, dataType, CurrentTick(), true);
}

extern "C" int UiAppendChartClockedPoints(int panel, int control, const void *values, int count, int startIndex,
                                          int skipCount, int dataType) {
    return AppendPoints(panel, control, values, count, startIndex, skipCount, dataType, tovanek::chart::PointSlot{},
                        false);
}

extern "C" int UiSetChartTraceNames(int panel, int control, const char *names) {
    return Guarded([&] {
        const ChartLookup found = FindChart(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        // strnlen stops one byte past the limit, so an overlong text is not read to its end.
        // Exactly kLongestNames bytes pass; one more is refused.
        if (!names || strnlen(names, kLongestNames + 1) > kLongestNames) return UI_ERR_BAD_VALUE;
        const QString text = QString::fromUtf8(names);
        // Splitting an empty text would give one empty name, so it is turned into an empty list
        // instead. Empty parts within a text are kept, because position decides the trace: "a,,b"
        // gives three names, the second empty, and b stays with the third trace.
        ApplyChannelUnits(*found.chart, text.isEmpty() ? QStringList() : text.split(','));
        return UI_SUCCESS;
    });
}
