// Markers go where the operator looks and where the data is kept: both charts and the running recording,
// at one time read once, so that the three agree. The panel makes Mark usable only while the timer runs;
// the check here covers a call from anywhere else.
#include "mark_callback.h"

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "recording_hooks.h"
#include "ui.h"

int MarkCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != UI_EVENT_COMMIT || acquisitionState.groupA.taskHandle == 0)
        return 0;
    const double seconds = SecondsSinceStart();
    char text[UI_TEXT_VALUE_SIZE] = {0};
    if (UiGetValue(panel, PANEL_MARK_TEXT, text) < 0)
        text[0] = '\0';
    RecordMarker(seconds, text);
    UiAddChartMarker(panel, PANEL_CHART_A, seconds, text);
    UiAddChartMarker(panel, PANEL_CHART_B, seconds, text);
    if (text[0] != '\0')
        UiSetCtrlText(panel, PANEL_MARK_TEXT, "");
    return 0;
}
