/* The one way a failed driver call reaches the operator. */
#ifndef TOVANEK_FAILURE_EXIT_H
#define TOVANEK_FAILURE_EXIT_H

#include <stdint.h>

enum { ERR_BUFF_SIZE = 2048 };

/* Does nothing unless callStatus is negative; otherwise fetches the driver's text into errBuff, stops
 * the acquisition, then shows the text under "DAQ Error".
 *
 * The name is the established one of this step and is kept: it is where a callback exits its own work
 * on a failed driver call. It ends neither the process nor the event loop; the program stays up, Idle,
 * so that the operator can correct the settings and press Start again. */
void FailureExit(int panel, int control, int32_t callStatus, char errBuff[ERR_BUFF_SIZE]);

#endif
