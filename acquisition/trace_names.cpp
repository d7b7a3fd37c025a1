// The names are asked for once per Start, with a buffer sized by the driver's own answer, so that any
// number of channels fits and nothing is cut.
#include "trace_names.h"

#include <stdlib.h>

#include "daq.h"
#include "ui.h"

/* The driver separates names with ", " and the chart splits at the comma alone: the space after each
 * comma is the separator's, not the next name's. */
static void DropSpaceAfterCommas(char *names)
{
    char *to = names;
    for (const char *from = names; *from != '\0'; ++from) {
        if (*from == ' ' && from > names && from[-1] == ',')
            continue;
        *to++ = *from;
    }
    *to = '\0';
}

void SetChartTraceNamesFromTask(int panel, int chart, uint32_t task)
{
    int32_t size = DaqGetTaskChannelNames(task, NULL, 0);
    if (size <= 0)
        return;
    char *names = (char *)malloc((size_t)size);
    if (names == NULL)
        return;
    if (DaqGetTaskChannelNames(task, names, (uint32_t)size) >= 0) {
        names[size - 1] = '\0';
        DropSpaceAfterCommas(names);
        UiSetChartTraceNames(panel, chart, names);
    }
    free(names);
}
