/* The callbacks of the Record toggle, the CSV choice, the folder button and the recording's poll timer. */
#ifndef TOVANEK_RECORDING_CALLBACKS_H
#define TOVANEK_RECORDING_CALLBACKS_H

int RecordCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* The CSV box: the next file is CSV text while it is checked, binary otherwise. */
int RecordFormatCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int RecordFolderCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Takes the folder the panel remembered from the last run, empty for the default one. */
void RecallRecordingFolder(int panel);
/* A few times a second: the status line, and the one message of a recording that stopped by itself. */
int RecordingPollCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

#endif
