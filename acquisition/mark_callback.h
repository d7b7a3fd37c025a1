/* The Mark button's callback; the M key, and Enter in the marker text beside it, press the button. */
#ifndef TOVANEK_MARK_CALLBACK_H
#define TOVANEK_MARK_CALLBACK_H

/* A marker at the acquisition's current time with the text beside the button (which it then empties):
 * on both charts, and in the recording when one is being written. Nothing while no acquisition runs. */
int MarkCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

#endif
