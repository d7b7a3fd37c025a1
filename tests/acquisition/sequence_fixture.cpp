// Shared set-up of the call-sequence tests.
#include "sequence_fixture.h"

#include <cstdlib>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "ui.h"

// The left operand is taken by value, so a chain of + extends one copy and leaves the pieces as
// they were. Calls is only an alias of a std type, so argument-dependent lookup does not search
// the global namespace: an operator+ declared in a test's own namespace would hide this one there.
Calls operator+(Calls first, const Calls &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void SequenceTest::SetUp() {
    platform.Reset();
    platform.texts = {{PANEL_CHANNEL_A, "Sim1/ai0:1"}, {PANEL_CHANNEL_B, "Sim2/ai0:2"}};
    platform.doubles = {{PANEL_MIN_A, -10}, {PANEL_MAX_A, 10}, {PANEL_MIN_B, -5}, {PANEL_MAX_B, 5}};
    platform.unsignedValues = {{PANEL_INTERVAL_A, 10}, {PANEL_INTERVAL_B, 1000}};
    // Keyed by order of creation: tasks 1 and 2 belong to the first Start, 3 and 4 to a second one
    // in the same case.
    platform.channelCounts = {{1, 2}, {2, 3}, {3, 3}, {4, 1}};
    FailAllocation(0);
}

// Stop leaves the sample buffers allocated, so they are released here. Free accepts null for cases
// that never started, and the state is replaced only afterwards, while the pointers are still
// known.
void SequenceTest::TearDown() {
    std::free(acquisitionState.groupA.sampleBuffer);
    std::free(acquisitionState.groupB.sampleBuffer);
    acquisitionState = AcquisitionState();
}

// Intervals in milliseconds become gains in seconds: 10 gives 0.01 for chart 15, 1000 gives 1 for
// chart 21. GroupBPace picks entries 10 and 11 by index, so the order and the number of calls
// matter to it.
Calls SequenceTest::SettingsAndTimeAxes() {
    return {"UiGetValue(1,6)", "UiGetValue(1,7)", "UiGetValue(1,8)", "UiGetValue(1,12)",
            "UiSetAttribute(1,15,1124,0.01)", "UiSetAttribute(1,15,1091,2)",
            "UiGetValue(1,2)", "UiGetValue(1,3)", "UiGetValue(1,4)", "UiGetValue(1,5)",
            "UiSetAttribute(1,21,1124,1)", "UiSetAttribute(1,21,1091,0)"};
}

// One string for each checked driver call. StartFailure cuts the joined list by count, so a group
// must stay at three entries.
Calls SequenceTest::CreateGroup(unsigned task, const std::string &channels, const std::string &range) {
    std::string id = std::to_string(task);
    return {"DaqCreateTask(\"\")", "DaqAddVoltageChannels(" + id + "," + channels + ",\"\",-1," + range + ",10348,NULL)",
            "DaqGetTaskAttribute(" + id + ",0x2181)"};
}

Calls SequenceTest::CreateBothGroups() {
    return CreateGroup(101, "Sim1/ai0:1", "-10,10") + CreateGroup(102, "Sim2/ai0:2", "-5,5");
}

Calls SequenceTest::TimerIntervalAndCharts() {
    return {"UiSetAttribute(1,20,1270,0.01)", "UiSetAttribute(1,15,1170,2)", "UiSetAttribute(1,21,1170,3)",
            "UiSetAxisRange(1,15,1,0,-10,10)", "UiSetAxisRange(1,21,1,0,-5,5)"};
}

Calls SequenceTest::StartTaskAndTimer() {
    return {"DaqStartTask(101)", "UiSetAttribute(1,13,500,1)", "UiSetAttribute(1,20,1271,1)"};
}

// The names are asked for twice, first with size 0 to learn the length. For task 101 with two
// channels, "Dev101/ai0,Dev101/ai1" is 21 bytes; one more for the space and one for the terminator
// make 23.
Calls SequenceTest::TraceNames(unsigned task, int chart, unsigned channels) {
    std::string id = std::to_string(task), names;
    for (unsigned i = 0; i < channels; ++i) names += (i ? ",Dev" : "Dev") + id + "/ai" + std::to_string(i);
    // The driver's list has ", " between names: one byte more per name after the first.
    const size_t driverSize = names.size() + (channels > 0 ? channels - 1 : 0) + 1;
    return {"DaqGetTaskChannelNames(" + id + ",0)", "DaqGetTaskChannelNames(" + id + "," + std::to_string(driverSize) + ")",
            "UiSetChartTraceNames(1," + std::to_string(chart) + "," + names + ")"};
}

Calls SequenceTest::LabelRun(const std::string &note) {
    return TraceNames(101, PANEL_CHART_A, 2) + TraceNames(102, PANEL_CHART_B, 3) +
           Calls{"UiSetCtrlText(1," + std::to_string(PANEL_PACE_NOTE_B) + "," + note + ")"};
}

Calls SequenceTest::Stop(unsigned taskA, unsigned taskB) {
    std::string a = std::to_string(taskA), b = std::to_string(taskB);
    return {"UiSetAttribute(1,20,1271,0)", "DaqStopTask(" + a + ")", "DaqClearTask(" + a + ")",
            "DaqStopTask(" + b + ")", "DaqClearTask(" + b + ")", "UiSetAttribute(1,13,500,0)"};
}

// The error text is fetched before the stop calls, and the box comes last. A zero taskA means that
// no task existed, so no stop call is expected at all; a zero taskB alone still yields stop and
// clear calls for handle 0.
Calls SequenceTest::FailureReport(unsigned taskA, unsigned taskB) {
    Calls stop = taskA ? Stop(taskA, taskB) : Calls();
    return Calls{"DaqGetErrorText(2048)"} + stop + Calls{"UiMessageBox(DAQ Error,driver text)"};
}

Calls SequenceTest::CompleteStart() {
    return SettingsAndTimeAxes() + CreateBothGroups() + TimerIntervalAndCharts() + StartTaskAndTimer() + LabelRun("");
}

void SequenceTest::Press(int control) {
    if (control == PANEL_START) StartCallback(1, PANEL_START, UI_EVENT_COMMIT, nullptr, 0, 0);
    if (control == PANEL_STOP) StopCallback(1, PANEL_STOP, UI_EVENT_COMMIT, nullptr, 0, 0);
}

void SequenceTest::Tick() { TimerCallback(1, PANEL_TIMER, UI_EVENT_TIMER_TICK, nullptr, 0, 0); }
