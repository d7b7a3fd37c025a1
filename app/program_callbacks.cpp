// Every function a panel file may bind by name; the run time refuses any other name.
#include "program_callbacks.h"

#include <stddef.h>

#include "acquisition_callbacks.h"
#include "connecting_start.h"
#include "mark_callback.h"
#include "panel_callback.h"
#include "recording_callbacks.h"

const UiCallbackEntry callbackTable[] = {
    {"PanelCallback", NULL, PanelCallback},
    {"StartCallback", StartCallback, NULL},
    {"StopCallback", StopCallback, NULL},
    {"TimerCallback", TimerCallback, NULL},
    {"RecordCallback", RecordCallback, NULL},
    {"RecordFolderCallback", RecordFolderCallback, NULL},
    {"RecordFormatCallback", RecordFormatCallback, NULL},
    {"RecordingPollCallback", RecordingPollCallback, NULL},
    {"ConnectPollCallback", ConnectPollCallback, NULL},
    {"MarkCallback", MarkCallback, NULL},
    {NULL, NULL, NULL},
};
