// Recording fakes of the run time and the driver, linked in place of the real platform.
#include "recording_platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control_catalogue.h"
#include "daq.h"
#include "ui.h"

// Fakes of the run time and the driver write their calls as text into platform.calls and answer
// with 0 or with the status a test scripted for that call. Record does both steps, and Answer
// alone counts a call without listing it. Values the program reads come from maps in platform that
// a test fills beforehand, and tasks get handles from 101 upward. The malloc wrapper at the end
// keeps its own counters, outside platform.
RecordingPlatform platform;

// Assigning a fresh object drops calls, counts and scripts together. The allocation counters are
// separate and are restarted only by FailAllocation.
void RecordingPlatform::Reset() { *this = RecordingPlatform(); }

int32_t RecordingPlatform::Answer(const std::string &operation) {
    // Counting starts at 1, so a status under {"DaqReadAnalog", 3} answers the third read since
    // the last Reset and no other.
    int nth = ++callCounts[operation];
    auto scripted = statuses.find({operation, nth});
    return scripted == statuses.end() ? 0 : scripted->second;
}

namespace {

std::string Format(const char *format, ...) {
    // Text past 511 characters is cut off, so an expected call has to fit within that.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

int32_t Record(const std::string &operation, const std::string &call) {
    // The call is listed before its answer is looked up, so a call scripted to fail still appears
    // in the sequence.
    platform.calls.push_back(call);
    return platform.Answer(operation);
}

// These attributes arrive as double and the others as int; va_arg with the wrong type would be
// undefined behaviour.
bool IsDoubleAttribute(int attribute) { return attribute == UI_ATTR_XAXIS_GAIN || attribute == UI_ATTR_INTERVAL; }

// A sample-rate field the test gave no value reads 0, the timer-paced default, and stays out of the
// sequence: every Start reads it after the fields it always read, and only a clocked Start's sequence
// shows that read.
bool IsUnscriptedRate(int control) {
    // count looks without inserting. Reading through operator[] would create the entry, and the
    // field would pass for scripted from then on.
    return (control == PANEL_RATE_A || control == PANEL_RATE_B) && platform.doubles.count(control) == 0;
}

}  // namespace

extern "C" {

void UiRegisterCallbacks(const UiCallbackEntry *) { Record("UiRegisterCallbacks", "UiRegisterCallbacks"); }
// Success is 1 and failure 0 here, so a negative scripted status has to be translated.
int UiInit(int, char **, int) { return Record("UiInit", "UiInit") < 0 ? 0 : 1; }
int UiLoadPanel(int, const char *file, int number) {
    int32_t status = Record("UiLoadPanel", Format("UiLoadPanel(%s,%d)", file, number));
    // The handle of a loaded panel is 1, which is why the expected calls name panel 1.
    return status < 0 ? status : 1;
}
int UiShowPanel(int panel) { return Record("UiShowPanel", Format("UiShowPanel(%d)", panel)); }
int UiDiscardPanel(int panel) { return Record("UiDiscardPanel", Format("UiDiscardPanel(%d)", panel)); }
int UiRun(void) { return Record("UiRun", "UiRun"); }
int UiRestorePanelState(int panel, const char *scope) {
    return Record("UiRestorePanelState", Format("UiRestorePanelState(%d,%s)", panel, scope));
}
int UiSavePanelState(int panel, const char *scope) {
    return Record("UiSavePanelState", Format("UiSavePanelState(%d,%s)", panel, scope));
}
int UiQuit(int status) { return Record("UiQuit", Format("UiQuit(%d)", status)); }

// Writes no more than the program's buffer holds, and refuses a number that the buffer cannot take,
// as the run time does; the sanitizers then catch a buffer that is smaller than the program claims.
int UiGetValueSized(int panel, int control, void *value, size_t size) {
    // Returning before Record keeps this read out of callCounts as well as out of the list.
    if (IsUnscriptedRate(control)) {
        if (size < sizeof(double)) return UI_ERR_BAD_VALUE;
        std::memset(value, 0, sizeof(double));
        return 0;
    }
    int32_t status = Record("UiGetValue", Format("UiGetValue(%d,%d)", panel, control));
    // The map that holds the control decides the type written: text first, then double, and
    // otherwise a 32-bit unsigned value.
    if (platform.texts.count(control)) {
        std::snprintf(static_cast<char *>(value), std::min<size_t>(size, UI_TEXT_VALUE_SIZE), "%s",
                      platform.texts[control].c_str());
    } else if (platform.doubles.count(control)) {
        if (size < sizeof(double)) return UI_ERR_BAD_VALUE;
        std::memcpy(value, &platform.doubles[control], sizeof(double));
    } else {
        if (size < sizeof(uint32_t)) return UI_ERR_BAD_VALUE;
        std::memcpy(value, &platform.unsignedValues[control], sizeof(uint32_t));
    }
    // A scripted failure comes back after the value has been written, so only the status tells the
    // caller of it.
    return status;
}

int UiSetAttributeVariadic(int panel, int control, int attribute, ...) {
    va_list arguments;
    va_start(arguments, attribute);
    // %g keeps six significant digits: a gain of 1 / 3000.03 is listed as 0.00033333, while 1 /
    // 3000 would be 0.000333333.
    std::string value = IsDoubleAttribute(attribute) ? Format("%g", va_arg(arguments, double))
                                                     : Format("%d", va_arg(arguments, int));
    va_end(arguments);
    return Record("UiSetAttribute", Format("UiSetAttribute(%d,%d,%d,%s)", panel, control, attribute, value.c_str()));
}

int UiSetAxisRange(int panel, int control, int axis, int mode, double minimum, double maximum) {
    return Record("UiSetAxisRange",
                  Format("UiSetAxisRange(%d,%d,%d,%d,%g,%g)", panel, control, axis, mode, minimum, maximum));
}

int UiAppendChartPoints(int panel, int control, const void *values, int count, int start, int skip, int type) {
    std::string shown;
    // The values are listed in the order passed, with commas between them, so three values
    // starting at 102 read 102,102.1,102.2.
    for (int i = 0; i < count; ++i) shown += Format(i ? ",%g" : "%g", static_cast<const double *>(values)[i]);
    return Record("UiAppendChartPoints", Format("UiAppendChartPoints(%d,%d,[%s],%d,%d,%d,%d)", panel, control,
                                                shown.c_str(), count, start, skip, type));
}

int UiAppendChartClockedPoints(int panel, int control, const void *values, int count, int start, int skip, int type) {
    std::string shown;
    for (int i = 0; i < count; ++i) shown += Format(i ? ",%g" : "%g", static_cast<const double *>(values)[i]);
    return Record("UiAppendChartClockedPoints", Format("UiAppendChartClockedPoints(%d,%d,[%s],%d,%d,%d,%d)", panel,
                                                       control, shown.c_str(), count, start, skip, type));
}

int UiSetChartTraceNames(int panel, int control, const char *names) {
    return Record("UiSetChartTraceNames", Format("UiSetChartTraceNames(%d,%d,%s)", panel, control, names));
}

// The time is left out of the listed call, so a test sees which chart got which text but not when.
int UiAddChartMarker(int panel, int control, double, const char *text) {
    return Record("UiAddChartMarker", Format("UiAddChartMarker(%d,%d,%s)", panel, control, text));
}

// None of the output arguments is written; the caller gets only the status.
int UiGetChartScalings(int panel, int control, double *, double *, int count, char *, size_t) {
    return Record("UiGetChartScalings", Format("UiGetChartScalings(%d,%d,%d)", panel, control, count));
}

int UiSetCtrlText(int panel, int control, const char *text) {
    return Record("UiSetCtrlText", Format("UiSetCtrlText(%d,%d,%s)", panel, control, text));
}

int UiMessageBox(const char *title, const char *message) {
    return Record("UiMessageBox", Format("UiMessageBox(%s,%s)", title, message));
}

int UiShowNotice(const char *title, const char *message) {
    return Record("UiShowNotice", Format("UiShowNotice(%s,%s)", title, message));
}

int32_t DaqCreateTask(const char *name, uint32_t *task) {
    int32_t status = Record("DaqCreateTask", Format("DaqCreateTask(\"%s\")", name));
    // The first task is 101 and the second 102. A failed create leaves *task alone and uses up no
    // number, so the next success takes it.
    if (status >= 0) *task = 100 + ++platform.tasksCreated;
    return status;
}

int32_t DaqAddVoltageChannels(uint32_t task, const char *channels, const char *name, int32_t terminal, double minimum,
                              double maximum, int32_t units, const char *scale) {
    // A null scale is listed as NULL, since passing a null pointer to %s is undefined.
    return Record("DaqAddVoltageChannels",
                  Format("DaqAddVoltageChannels(%u,%s,\"%s\",%d,%g,%g,%d,%s)", task, channels, name, terminal, minimum,
                         maximum, units, scale ? scale : "NULL"));
}

int32_t DaqGetTaskAttribute(uint32_t task, int32_t attribute, void *value) {
    int32_t status = Record("DaqGetTaskAttribute", Format("DaqGetTaskAttribute(%u,0x%X)", task, attribute));
    // On a scripted failure the caller's variable keeps what it held.
    if (status < 0) return status;
    // The attribute fixes the width written: double for the rate, 64 bits for the position, and 32
    // bits for anything else, which is answered with the channel count. Those counts are keyed by
    // creation order, so task 101 looks up entry 1.
    if (attribute == DAQ_ATTR_SAMPLE_RATE)
        *static_cast<double *>(value) = platform.clockRate[task];
    else if (attribute == DAQ_ATTR_READ_POSITION)
        *static_cast<uint64_t *>(value) = platform.latestReadPosition[task];
    else
        *static_cast<uint32_t *>(value) = platform.channelCounts[static_cast<int>(task) - 100];
    return status;
}

int32_t DaqCfgSampleClock(uint32_t task, double rate, uint64_t bufferSamplesPerChannel) {
    int32_t status = Record("DaqCfgSampleClock", Format("DaqCfgSampleClock(%u,%g,%llu)", task, rate,
                                                        static_cast<unsigned long long>(bufferSamplesPerChannel)));
    // A test can make the device keep another rate than the one asked, such as 3000.03 for 3000;
    // DaqGetTaskAttribute then reports the kept one. A refused clock stores nothing.
    if (status >= 0) platform.clockRate[task] = platform.rateKept.count(task) ? platform.rateKept[task] : rate;
    return status;
}

int32_t DaqStartTask(uint32_t task) { return Record("DaqStartTask", Format("DaqStartTask(%u)", task)); }

// The next scripted count of scans, as many as the array holds; value i of the read is task + i / 10.
static int32_t ReadAllAvailable(uint32_t task, double *array, uint32_t size) {
    std::vector<int32_t> &arriving = platform.scansArriving[task];
    int32_t scans = arriving.empty() ? 0 : arriving.front();
    // Each read uses up one entry: {2, 0, 1} gives 2 scans, none, then 1, and no scans once the
    // list is empty.
    if (!arriving.empty()) arriving.erase(arriving.begin());
    const uint32_t channels = platform.channelCounts[static_cast<int>(task) - 100];
    // The size counts values, not scans: 2000 values hold 1000 scans of 2 channels. The channel
    // count must not be 0.
    scans = std::min<int32_t>(scans, static_cast<int32_t>(size / channels));
    for (uint32_t i = 0; i < static_cast<uint32_t>(scans) * channels; ++i) array[i] = task + i / 10.0;
    // The position is where this read began, so it is taken before scansTaken moves on: after a
    // first read of 2 scans, the second reports 2. A shift of 5 makes the first read report 5
    // instead of 0.
    platform.latestReadPosition[task] = platform.scansTaken[task] + platform.positionShift[task];
    platform.scansTaken[task] += static_cast<uint64_t>(scans);
    return scans;
}

int32_t DaqReadAnalog(uint32_t task, int32_t samples, double timeout, int32_t fillMode, double *array, uint32_t size,
                      int32_t *samplesRead, uint32_t *reserved) {
    int32_t status = Record("DaqReadAnalog", Format("DaqReadAnalog(%u,%d,%g,%d,%u,%s)", task, samples, timeout,
                                                    fillMode, size, reserved ? "reserved" : "NULL"));
    // A failed read touches neither the array nor *samplesRead, and leaves the scripted arrivals
    // for the next read.
    if (status < 0) return status;
    if (samples == DAQ_VAL_READ_ALL_AVAILABLE) {
        *samplesRead = ReadAllAvailable(task, array, size);
        return status;
    }
    // A read of a fixed count fills the whole array and reports one scan, so size must be the
    // array's true length: 3 values from task 102 are 102, 102.1 and 102.2.
    for (uint32_t i = 0; i < size; ++i) array[i] = task + i / 10.0;
    *samplesRead = 1;
    return status;
}

int32_t DaqStopTask(uint32_t task) { return Record("DaqStopTask", Format("DaqStopTask(%u)", task)); }
int32_t DaqClearTask(uint32_t task) { return Record("DaqClearTask", Format("DaqClearTask(%u)", task)); }

int32_t DaqGetErrorText(char *buffer, uint32_t size) {
    // The text is written whatever status is scripted, and is cut to fit the buffer with its
    // terminator.
    std::snprintf(buffer, size, "%s", platform.errorText.c_str());
    return Record("DaqGetErrorText", Format("DaqGetErrorText(%u)", size));
}

int UiGetToggle(int panel, int control, int *checked) {
    *checked = 0;
    // The toggle reads as off, whatever UiSetToggle was told before.
    return Record("UiGetToggle", Format("UiGetToggle(%d,%d)", panel, control));
}
int UiSetToggle(int panel, int control, int checked) {
    return Record("UiSetToggle", Format("UiSetToggle(%d,%d,%d)", panel, control, checked));
}
// No path is written to the caller's buffer, and the answer is 0 unless scripted.
int UiChooseFolder(const char *, const char *, char *, size_t) { return Record("UiChooseFolder", "UiChooseFolder"); }
int UiTerminationRequested(void) { return Record("UiTerminationRequested", "UiTerminationRequested"); }
// Names "Dev<task>/ai<i>" for each channel the task counts; with a NULL buffer, the size needed.
int32_t DaqGetTaskChannelNames(uint32_t task, char *buffer, uint32_t size) {
    int32_t status = Record("DaqGetTaskChannelNames", Format("DaqGetTaskChannelNames(%u,%u)", task, size));
    if (status < 0) return status;
    std::string names;
    for (uint32_t i = 0; i < platform.channelCounts[static_cast<int>(task) - 100]; ++i)
        names += Format(i ? ", Dev%u/ai%u" : "Dev%u/ai%u", task, i);
    // The size includes the terminator: "Dev101/ai0, Dev101/ai1" has 22 characters, so the answer
    // is 23. Asking for the size and then the names counts as two calls.
    if (!buffer || size == 0) return static_cast<int32_t>(names.size() + 1);
    std::snprintf(buffer, size, "%s", names.c_str());
    return status;
}

// A question that changes nothing, asked by every Start: it joins the sequence only when it finds a
// machine still connecting, so that the sequences of every other Start stay exactly as they were.
// callCounts counts every asking.
int32_t DaqGetConnectingMachines(const char *channels, char *buffer, uint32_t size) {
    const int32_t connecting = platform.Answer("DaqGetConnectingMachines");
    // With no machine connecting, or a scripted error, the buffer is left unwritten.
    if (connecting <= 0) return connecting;
    platform.calls.push_back(Format("DaqGetConnectingMachines(%s)", channels));
    if (buffer && size > 0) std::snprintf(buffer, size, "%s", platform.connectingMachines.c_str());
    return connecting;
}

int32_t DaqGetPhysicalChannels(char *, uint32_t) { return Record("DaqGetPhysicalChannels", "DaqGetPhysicalChannels"); }

int32_t DaqMakeChannelSelector(int panel, int control, int multiSelect) {
    return Record("DaqMakeChannelSelector", Format("DaqMakeChannelSelector(%d,%d,%d)", panel, control, multiSelect));
}

// The program's own objects are linked with --wrap=malloc, so that a test can make one allocation fail.
void *__real_malloc(size_t size);
// 0 fails no allocation; n fails the nth after arming.
static int allocationToFail = 0;
static int allocationsSinceArming = 0;

void *__wrap_malloc(size_t size) {
    ++allocationsSinceArming;
    // The test is for equality, so one allocation fails and later ones succeed again, while the
    // count goes on.
    if (allocationToFail != 0 && allocationsSinceArming == allocationToFail) return nullptr;
    return __real_malloc(size);
}

}  // extern "C"

// Restarting the count makes nth relative to this call. FailAllocation(0) therefore serves to
// measure: run the code, then read AllocationsSinceArming.
void FailAllocation(int nth) {
    allocationToFail = nth;
    allocationsSinceArming = 0;
}

int AllocationsSinceArming() { return allocationsSinceArming; }
