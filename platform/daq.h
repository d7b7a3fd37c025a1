/* The application's view of the acquisition driver.
 *
 * The operations themselves are those of the driver's public header; platform/ implements
 * them by loading libtovanek-daq.so at the first call, so the program starts without it. */
#ifndef TOVANEK_PLATFORM_DAQ_H
#define TOVANEK_PLATFORM_DAQ_H

#include "tovanek_daq.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Turns a text control of a panel into a selector of the driver's analog-input channels
 * (platform/channel_selector/, on top of the run time and this loader). The list of channels is
 * asked for again each time the selector opens. With multiSelect non-zero, several channels may be
 * picked; the control's text stays the channel list that the driver is given. A "Units…" button under
 * the control opens the channel table of its group (UiMakeChannelUnitsButton). */
int32_t DaqMakeChannelSelector(int panel, int control, int multiSelect);

#ifdef __cplusplus
}
#endif

#endif
