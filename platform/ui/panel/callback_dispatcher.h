// Calls the program's callbacks one at a time, on the run time's thread.
#ifndef TOVANEK_UI_CALLBACK_DISPATCHER_H
#define TOVANEK_UI_CALLBACK_DISPATCHER_H

namespace tovanek::ui {

// A commit or close that arrives while a callback runs (from a nested loop such as a message box) waits
// until that callback has returned; a timer tick that arrives then is dropped, as a late tick would be.
void DeliverControlEvent(int panel, int control, int event);
void DeliverPanelEvent(int panel, int event);
bool InsideCallback();

}  // namespace tovanek::ui

#endif
