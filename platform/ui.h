/* The user-interface run time: panels from Qt Designer files, controls, charts, the timer
 * control, the event loop and message boxes, behind plain C functions.
 *
 * Everything runs on the thread that called UiInit; callbacks are called one at a time from
 * UiRun. Panel handles are positive; a negative result is a failure. */
#ifndef TOVANEK_PLATFORM_UI_H
#define TOVANEK_PLATFORM_UI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Event codes. A button commits when clicked; a checkable one when its state changes, however it was
 * changed (mouse, key, accessible action, restored settings), except by UiSetToggle.
 *
 * A panel file may tie controls together with dynamic properties: `enabledWithTimer` (a timer's id) makes
 * a control usable only while that timer runs, `defaultButton` (a button's id) on a text field makes Enter
 * there press the button, `pressKey` ("M") on a button makes that key press it wherever the focus is but in
 * a field that takes typing, and `charts` (chart ids, "15,21") names the charts a MarkerList follows. */
#define UI_EVENT_COMMIT 1
#define UI_EVENT_CLOSE 11
#define UI_EVENT_TIMER_TICK 15

/* Attributes, with the type of the value that UiSetAttribute takes for each. C++ sees each attribute
 * as a tag that carries its value type (below), so that a value of another type does not compile. */
#ifndef __cplusplus
#define UI_ATTR_DIMMED 500             /* int, 1 or 0 */
#define UI_ATTR_COLOR 550              /* int, 0x00RRGGBB */
#define UI_ATTR_XPRECISION 1091        /* int, digits after the point of x-axis labels */
#define UI_ATTR_XAXIS_GAIN 1124        /* double, seconds per point */
#define UI_ATTR_NUM_TRACES 1170        /* int */
#define UI_ATTR_INTERVAL 1270          /* double, seconds */
#define UI_ATTR_ENABLED 1271           /* int, 1 or 0 */
#endif

/* Axes and scaling modes of UiSetAxisRange */
#define UI_YAXIS 1
#define UI_MANUAL 0

/* Data types */
#define UI_VAL_DOUBLE 4

/* Bytes of a text value read by UiGetValue without an explicit size: at most 255 characters and the NUL */
#define UI_TEXT_VALUE_SIZE 256

/* Statuses */
#define UI_SUCCESS 0
#define UI_ERR_NOT_INITIALISED (-1)
#define UI_ERR_BAD_PANEL (-2)
#define UI_ERR_BAD_CONTROL (-3)
#define UI_ERR_BAD_ATTRIBUTE (-4)
#define UI_ERR_BAD_VALUE (-5)
#define UI_ERR_PANEL_FILE (-6)
#define UI_ERR_INTERNAL (-7)          /* out of memory or another failure inside the run time */

typedef int (*UiControlCallback)(int panel, int control, int event, void *callbackData, int eventData1,
                                 int eventData2);
typedef int (*UiPanelCallback)(int panel, int event, void *callbackData, int eventData1, int eventData2);

/* One entry of the program's callback table; exactly one of the two functions is set.
 * The table ends with an entry whose name is NULL. */
typedef struct UiCallbackEntry {
    const char *name;
    UiControlCallback controlCallback;
    UiPanelCallback panelCallback;
} UiCallbackEntry;

/* Hands the run time the callbacks that panel files may name. The table must outlive the run time. */
void UiRegisterCallbacks(const UiCallbackEntry *table);

/* Returns 0 when the run time cannot be brought up (no display, for instance), non-zero when ready;
 * a second call reports success at once. */
int UiInit(int reserved, char **argv, int reserved2);
int UiLoadPanel(int parent, const char *fileName, int panelNumber);
int UiShowPanel(int panel);
int UiDiscardPanel(int panel);
int UiRun(void);
int UiQuit(int status);

/* Copies a control's value into the size bytes at value: text (at most 255 characters, cut at a
 * character boundary so that its NUL lies within size bytes), a double or an unsigned 32-bit integer,
 * as the control's data type in the panel file says. A number that does not fit in size bytes is refused. */
int UiGetValueSized(int panel, int control, void *value, size_t size);
/* The value's type is the attribute's, as listed above, and nothing checks it: C++ calls the typed
 * UiSetAttribute below, and this only where the attribute is chosen at run time. */
int UiSetAttributeVariadic(int panel, int control, int attribute, ...);
int UiSetAxisRange(int panel, int control, int axis, int mode, double minimum, double maximum);
/* Value i goes to trace i modulo the number of traces. */
int UiAppendChartPoints(int panel, int control, const void *values, int count, int startIndex, int skipCount,
                        int dataType);
/* The same for points that a device's clock paced: they follow on from the chart's newest points whenever
 * they arrive, rather than land at the time of the timer's tick. */
int UiAppendChartClockedPoints(int panel, int control, const void *values, int count, int startIndex, int skipCount,
                               int dataType);
/* Bytes of a marker's text, its NUL included: what a recording keeps of one. */
#define UI_MARKER_TEXT_SIZE 4097
/* A marker on the chart, drawn as a line with its text (UTF-8, may be empty) and listed by the panel's
 * marker lists that follow the chart. seconds counts from when the timer pacing the chart's points was
 * enabled, on the monotonic clock; the chart places it between the points of the ticks around it (for
 * points of a device's clock, at that time on its axis). A new trace count clears a chart's markers. */
int UiAddChartMarker(int panel, int control, double seconds, const char *text);
/* Names the chart's traces for its legend: comma-separated, in trace order, UTF-8. */
int UiSetChartTraceNames(int panel, int control, const char *names);
int UiMessageBox(const char *title, const char *message);
/* Shows a message and returns at once: nobody has to answer it before the callbacks and the timer's ticks
 * go on. One notice at a time, in front of the shown panel; a newer one takes the place of the one shown. */
int UiShowNotice(const char *title, const char *message);
/* Replaces the text a label, text field or button shows (UTF-8; a label shows it as plain text, shortened
 * in the middle where it does not fit, with the whole text in its tool tip and accessible description). */
int UiSetCtrlText(int panel, int control, const char *text);
/* Reads and sets a checkable button's state: 1 checked, 0 not. Setting it calls no callback. */
int UiGetToggle(int panel, int control, int *checked);
int UiSetToggle(int panel, int control, int checked);
/* Lets the operator choose a folder, starting at start; writes it into folder (UTF-8, cut to size) and
 * returns 1, or 0 when the dialog was cancelled; negative on failure. */
int UiChooseFolder(const char *title, const char *start, char *folder, size_t size);
/* 1 while the program closes because of SIGINT or SIGTERM, 0 otherwise. */
int UiTerminationRequested(void);

/* Recordings reviewed in a panel whose panel file sets the root's dynamic property `reviewsRecordings`: it
 * gets a File menu (Open recording… with Ctrl+O, Close recording), takes files dropped on it, and the
 * first non-option argument of the command line given to UiInit opens when the panel is first shown.
 * UiOpenRecording shows the file (binary or CSV, read-only) on the charts whose `group` it has, with a
 * banner naming it, and returns 1; it returns 0 after a notice that says why when the file cannot be read
 * or a control marked `dimmedWhileReviewing` is dimmed (an acquisition runs). Those controls stay dimmed
 * until UiCloseRecording gives the charts and controls back as they were. */
int UiOpenRecording(int panel, const char *path);
int UiCloseRecording(int panel);

/* Remembered settings, in $XDG_CONFIG_HOME/tovanek/settings.ini (else ~/.config/tovanek/): the values of
 * the controls whose panel file sets the dynamic property `remember` to true, and the window's geometry,
 * under the name scope. Restore changes only controls whose saved value fits them and returns
 * UI_ERR_BAD_VALUE, after one line on stderr, when the file or some value in it cannot be used;
 * with nothing saved it succeeds and changes nothing. Save writes the scope afresh. */
int UiRestorePanelState(int panel, const char *scope);
int UiSavePanelState(int panel, const char *scope);

/* Where a text selector's choices come from. Each function writes a list of choices separated by ", "
 * into buffer and returns 0; with a NULL buffer or a size of 0 it returns the size needed, terminator
 * included; a negative result is a failure. */
typedef struct UiTextChoicesSource {
    int32_t (*listChoices)(char *buffer, uint32_t bufferSize);                 /* every choice there is now */
    int32_t (*expandText)(const char *text, char *buffer, uint32_t bufferSize); /* the choices a text names */
    /* The shortest text that names these choices in this order; NULL joins them with ", ". */
    int32_t (*compactChoices)(const char *choices, char *buffer, uint32_t bufferSize);
    /* The remote machines whose choices are named "<machine>.<rest>", one "<machine>: <state>" line each,
     * the state "connected" once reached, else why not; NULL when every choice is local. */
    int32_t (*listMachines)(char *buffer, uint32_t bufferSize);
} UiTextChoicesSource;

/* Turns a text control into a selector: completion of the entry after the last comma, and a button that
 * opens a browser of every choice (machine, device, channel; a filter) with those the text names already
 * checked and those the panel's other selectors name marked. The choices are listed again each time the
 * completion opens, and while the browser is open. The source is copied. Fails with the source's status,
 * leaving a plain text control, when the choices cannot be listed now. */
int UiMakeTextSelector(int panel, int control, int multiSelect, const UiTextChoicesSource *source);

/* Gives a channel text control a "Units…" button under it that opens its group's channel table: each
 * channel the text names (as expandText lists them) with its name, unit, scale and offset. The group and
 * its chart are the ones in the control's own group box; what the table sets applies from the next
 * UiSetChartTraceNames on that chart, which is where each trace takes its channel's scaling. */
int UiMakeChannelUnitsButton(int panel, int control,
                             int32_t (*expandText)(const char *text, char *buffer, uint32_t bufferSize));
/* How the chart turns each trace's volts into its values: value = scales[i] × volts + offsets[i], for
 * traces 0 to count - 1 (1 and 0 beyond the chart's traces), in unit (UTF-8, cut to unitSize). Returns 1
 * when some trace is scaled or the unit is not volts, 0 when the chart shows volts as they come. */
int UiGetChartScalings(int panel, int control, double *scales, double *offsets, int count, char *unit, size_t unitSize);

#ifdef __cplusplus
}

#include <cstdint>
#include <type_traits>

/* An attribute id together with the one C++ type its value has. */
template <int Id, typename Value>
struct UiAttribute {
    static constexpr int id = Id;
    constexpr operator int() const { return Id; }
};

inline constexpr UiAttribute<500, int> UI_ATTR_DIMMED{};      /* 1 or 0 */
inline constexpr UiAttribute<550, int> UI_ATTR_COLOR{};       /* 0x00RRGGBB */
inline constexpr UiAttribute<1091, int> UI_ATTR_XPRECISION{}; /* digits after the point of x-axis labels */
inline constexpr UiAttribute<1124, double> UI_ATTR_XAXIS_GAIN{}; /* seconds per point */
inline constexpr UiAttribute<1170, int> UI_ATTR_NUM_TRACES{};
inline constexpr UiAttribute<1270, double> UI_ATTR_INTERVAL{}; /* seconds */
inline constexpr UiAttribute<1271, int> UI_ATTR_ENABLED{};    /* 1 or 0 */

/* The value must have exactly the attribute's type: an int where a double is read would be undefined
 * behaviour in the variadic call, and a silent conversion would hide a wrong argument. */
template <int Id, typename Value, typename Given>
int UiSetAttribute(int panel, int control, UiAttribute<Id, Value> attribute, Given value)
{
    static_assert(std::is_same_v<Given, Value>, "UiSetAttribute: the value's type is not the attribute's");
    return UiSetAttributeVariadic(panel, control, attribute.id, value);
}

template <size_t Size>
int UiGetValue(int panel, int control, char (&text)[Size])
{
    return UiGetValueSized(panel, control, text, Size);
}
inline int UiGetValue(int panel, int control, char *text, size_t size)
{
    return UiGetValueSized(panel, control, text, size);
}
inline int UiGetValue(int panel, int control, double *value)
{
    return UiGetValueSized(panel, control, value, sizeof *value);
}
inline int UiGetValue(int panel, int control, uint32_t *value)
{
    return UiGetValueSized(panel, control, value, sizeof *value);
}
#else
#define UiSetAttribute UiSetAttributeVariadic
#define UiGetValue(panel, control, value) UiGetValueSized((panel), (control), (value), UI_TEXT_VALUE_SIZE)
#endif

#endif
