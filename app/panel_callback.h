/* The main panel's own callback: the close request. */
#ifndef TOVANEK_PANEL_CALLBACK_H
#define TOVANEK_PANEL_CALLBACK_H

int PanelCallback(int panel, int event, void *callbackData, int eventData1, int eventData2);

#endif
