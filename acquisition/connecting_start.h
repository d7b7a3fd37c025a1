/* A Start that names a remote machine still connecting waits for it on a timer of its own, so that
 * neither the window nor a tick ever waits on the network. */
#ifndef TOVANEK_CONNECTING_START_H
#define TOVANEK_CONNECTING_START_H

#include "chart_setup.h"

/* True when a machine the two lists name is still connecting: the panel then says so, and the Start
 * runs again once no named machine is; false (and any waiting Start forgotten) otherwise. */
bool DeferStartWhileConnecting(int panel, const GroupSettings *settingsA, const GroupSettings *settingsB);
/* Forgets a waiting Start; makes no call when none waits. */
void CancelDeferredStart(int panel);
/* Ticks of the connection poll: runs the waiting Start once its machines have answered, or given up. */
int ConnectPollCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

#endif
