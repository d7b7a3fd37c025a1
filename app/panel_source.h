/* Where the main panel comes from: the panel built into the program, or an edited copy named by
 * TOVANEK_PANEL_FILE. */
#ifndef TOVANEK_PANEL_SOURCE_H
#define TOVANEK_PANEL_SOURCE_H

const char *MainPanelFile(void);

#endif
