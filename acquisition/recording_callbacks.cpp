// The operator's side of recording. Polling runs on a timer of its own, so that the acquisition's
// timer and its ticks stay exactly as they are; a recording that fails never stops the acquisition,
// nor pauses it: its message is a notice, which no callback waits on.
#include "recording_callbacks.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "recording.h"
#include "recording_file.h"
#include "recording_hooks.h"
#include "ui.h"

using tovanek::recording::DefaultRecordingFolder;
using tovanek::recording::RecordingState;
using tovanek::recording::RecordingStatus;
using tovanek::recording::RecordingTakeMessage;

static std::string FileName(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Units are decimal: 999 gives "999 B" and 1500 gives "1.5 kB".
static std::string Size(uint64_t bytes)
{
    char text[32];
    if (bytes < 1000)
        snprintf(text, sizeof text, "%llu B", (unsigned long long)bytes);
    else if (bytes < 1000 * 1000)
        snprintf(text, sizeof text, "%.1f kB", bytes / 1e3);
    else
        snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    return text;
}

// Without a path there is no file to name, so the line only says whether one is due at Start. The
// path of a finished file stays on show, marked as ended.
static std::string StatusLine(const RecordingState &state)
{
    if (state.path.empty())
        return acquisitionState.recording.requested ? "Records from the next Start" : "";
    std::string line = FileName(state.path) + " \xE2\x80\x94 " + Size(state.bytesWritten);
    return state.recording ? line : line + ", ended";
}

int RecordCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != UI_EVENT_COMMIT)
        return 0;
    int checked = 0;
    if (UiGetToggle(panel, control, &checked) < 0)
        return 0;
    // The request is stored first and outlives a BeginRecording that finds no running task;
    // RecordAcquisitionStart then begins the file at the next Start.
    acquisitionState.recording.requested = checked == 1;
    // The check of active keeps a repeated commit from beginning a second file over the one being
    // written.
    if (checked == 1 && !acquisitionState.recording.active)
        BeginRecording();
    else if (checked == 0)
        EndRecording("stopped");
    // Running the poll by hand updates the status line, or delivers a waiting message, at once
    // instead of on the next tick. It must be passed the tick event, as the poll ignores others.
    return RecordingPollCallback(panel, PANEL_RECORD_POLL, UI_EVENT_TIMER_TICK, NULL, 0, 0);
}

int RecordFormatCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    int checked = 0;
    // Only BeginRecording reads this flag, so changing the box leaves a file already being written
    // in its format.
    if (event == UI_EVENT_COMMIT && UiGetToggle(panel, control, &checked) >= 0)
        acquisitionState.recording.csv = checked == 1;
    return 0;
}

int RecordFolderCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != UI_EVENT_COMMIT)
        return 0;
    RecordingControl *recording = &acquisitionState.recording;
    // The dialog opens at the folder in use, or at the default one while none has been chosen.
    const std::string start = recording->folder[0] != '\0' ? recording->folder : DefaultRecordingFolder();
    char chosen[RECORDING_FOLDER_SIZE] = {0};
    if (UiChooseFolder("Recording folder", start.c_str(), chosen, sizeof chosen) != 1)
        return 0;
    // The path must fit a text control's value with its terminator, because RecallRecordingFolder
    // reads it back from the panel into a buffer of that size.
    if (strlen(chosen) >= UI_TEXT_VALUE_SIZE) {
        UiMessageBox("Recording folder", "That folder's path is longer than 255 bytes; please choose another folder.");
        return 0;
    }
    // Both arrays are RECORDING_FOLDER_SIZE bytes, so the terminator is copied too. A running file
    // is unaffected; the next BeginRecording uses the new folder.
    memcpy(recording->folder, chosen, sizeof chosen);
    UiSetCtrlText(panel, PANEL_RECORD_FOLDER_PATH, chosen);
    return 0;
}

void RecallRecordingFolder(int panel)
{
    char folder[UI_TEXT_VALUE_SIZE] = {0};
    // Only the first UI_TEXT_VALUE_SIZE bytes of the larger field are replaced, terminator
    // included. If the panel cannot be read, the folder stays as it was.
    if (UiGetValue(panel, PANEL_RECORD_FOLDER_PATH, folder) >= 0)
        memcpy(acquisitionState.recording.folder, folder, sizeof folder);
}

int RecordingPollCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != UI_EVENT_TIMER_TICK)
        return 0;
    std::string message;
    if (RecordingTakeMessage(message)) {
        // With active false, ticks and markers stop handing data to the writer; with requested
        // false, the next Start begins no file until the operator switches Record on again.
        acquisitionState.recording.active = false;
        acquisitionState.recording.requested = false;
        UiSetToggle(panel, PANEL_RECORD, 0);
        UiSetCtrlText(panel, PANEL_RECORD_STATUS, message.c_str());
        UiShowNotice("Recording stopped", message.c_str());
        return 0;
    }
    const RecordingState state = RecordingStatus();
    // When a recording has ended with a message, its text must stay readable; without this return,
    // the next poll would overwrite it with the file name and size.
    if (!state.message.empty() && !state.recording)
        return 0;
    UiSetCtrlText(panel, PANEL_RECORD_STATUS, StatusLine(state).c_str());
    return 0;
}
