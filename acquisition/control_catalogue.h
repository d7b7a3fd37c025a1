/* Identifiers of the main panel and its controls; the panel file Tovanek.ui carries the same
 * numbers in each control's ctrlId property, and a test checks that the two agree. */
#ifndef TOVANEK_CONTROL_CATALOGUE_H
#define TOVANEK_CONTROL_CATALOGUE_H

enum {
    PANEL = 1,

    PANEL_CHANNEL_B = 2,
    PANEL_MIN_B = 3,
    PANEL_MAX_B = 4,
    PANEL_INTERVAL_B = 5,
    PANEL_CHANNEL_A = 6,
    PANEL_MIN_A = 7,
    PANEL_MAX_A = 8,
    PANEL_SWATCH1_B = 9,
    PANEL_SWATCH2_B = 10,
    PANEL_INTERVAL_A = 12,
    PANEL_START = 13,
    PANEL_STOP = 14,
    PANEL_CHART_A = 15,
    PANEL_SWATCH1_A = 16,
    PANEL_SWATCH2_A = 17,
    PANEL_TIMER = 20,
    PANEL_CHART_B = 21,
    PANEL_PACE_NOTE_B = 26,
    PANEL_RECORD = 30,
    PANEL_RECORD_FOLDER = 31,
    PANEL_RECORD_STATUS = 32,
    PANEL_RECORD_POLL = 33,
    PANEL_RECORD_FOLDER_PATH = 34,
    PANEL_CONNECT_POLL = 35,
    PANEL_CONNECT_STATUS = 36,
    PANEL_RECORD_CSV = 37,
    PANEL_RATE_A = 38,
    PANEL_RATE_B = 39,
    PANEL_MARK = 40,
    PANEL_MARK_TEXT = 41,
    PANEL_MARKERS = 42,
};

#endif
