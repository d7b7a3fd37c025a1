/* The callbacks of the Start and Stop buttons and of the timer control. */
#ifndef TOVANEK_ACQUISITION_CALLBACKS_H
#define TOVANEK_ACQUISITION_CALLBACKS_H

int StartCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Also called directly, by the close path and the failure exit: the only place that releases tasks. */
int StopCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

#endif
