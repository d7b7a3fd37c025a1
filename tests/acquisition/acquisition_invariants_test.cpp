// What must hold whatever order the calls of a run take: the timer enabled only at the end of a Start
// (only its labels follow) and only with both tasks in place, no read of a cleared task, the failure box after the stop, and
// every created task cleared by the time the window has closed.
#include <set>
#include <string>
#include <vector>

#include "acquisition_callbacks.h"
#include "control_catalogue.h"
#include "panel_callback.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

const std::string kTimerOn = "UiSetAttribute(1,20,1271,1)";
const std::string kTimerOff = "UiSetAttribute(1,20,1271,0)";
const std::string kStartDimmed = "UiSetAttribute(1,13,500,1)";
const std::string kStartOperable = "UiSetAttribute(1,13,500,0)";
const std::string kDaqErrorBox = "UiMessageBox(DAQ Error,";

bool StartsWith(const std::string &call, const std::string &prefix) { return call.rfind(prefix, 0) == 0; }

// Past the timer, a Start only names the traces and notes group B's pace: nothing that acquires.
bool OnlyLabelsFollow(const Calls &calls, size_t from) {
    for (size_t i = from; i < calls.size(); ++i)
        if (!StartsWith(calls[i], "DaqGetTaskChannelNames(") && !StartsWith(calls[i], "UiSetChartTraceNames(") &&
            !StartsWith(calls[i], "UiSetCtrlText("))
            return false;
    return true;
}

// The task handle a driver call names, or 0 for another call.
unsigned TaskOf(const std::string &call, const std::string &operation) {
    return StartsWith(call, operation + "(") ? std::stoul(call.substr(operation.size() + 1)) : 0;
}

enum class Action { Start, Tick, Stop, Close };

struct Scenario {
    const char *name;
    std::vector<Action> actions;
    std::vector<std::pair<const char *, int>> failures;  // {operation, nth call} answered with -11
    bool firstStartRunsOutOfMemory = false;
    friend void PrintTo(const Scenario &scenario, std::ostream *out) { *out << scenario.name; }
};

// Delivers the scenario's actions as the run time would, then closes the window: a tick only while
// the timer is enabled, a Start only while its button is not dimmed.
class Invariants : public SequenceTest, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        for (const auto &[operation, nth] : GetParam().failures) platform.statuses[{operation, nth}] = -11;
    }

    void Perform(Action action) {
        if (action == Action::Start && !startDimmed) Press(PANEL_START);
        if (action == Action::Tick && timerOn) Tick();
        if (action == Action::Stop) Press(PANEL_STOP);
        if (action == Action::Close) PanelCallback(1, UI_EVENT_CLOSE, nullptr, 0, 0);
    }

    // Follows one callback's calls, in order, against what the tasks and the timer are at that moment.
    void Check(const Calls &calls) {
        for (size_t i = 0; i < calls.size(); ++i) {
            const std::string &call = calls[i];
            const bool last = i + 1 == calls.size();
            if (unsigned task = TaskOf(call, "DaqClearTask")) {
                EXPECT_FALSE(cleared.count(task)) << "a task cleared twice: " << call;
                live.erase(task);
                cleared.insert(task);
            }
            if (unsigned task = TaskOf(call, "DaqReadAnalog")) {
                EXPECT_FALSE(cleared.count(task)) << "a read after the clear: " << call;
            }
            if (call == kTimerOn) {
                EXPECT_TRUE(OnlyLabelsFollow(calls, i + 1)) << "the timer was enabled before the end of its Start";
                EXPECT_EQ(live.size(), 2u) << "the timer was enabled beside other than the two tasks of its Start";
            }
            if (StartsWith(call, kDaqErrorBox)) {
                EXPECT_TRUE(last) << "a call followed the failure box";
                EXPECT_FALSE(timerOn) << "the failure box opened with the timer running";
                EXPECT_TRUE(live.empty()) << "the failure box opened before the tasks were released";
            }
            if (call == kTimerOn || call == kTimerOff) timerOn = call == kTimerOn;
            if (call == kStartDimmed || call == kStartOperable) startDimmed = call == kStartDimmed;
        }
    }

    void RunAndCheck() {
        std::vector<Action> actions = GetParam().actions;
        actions.push_back(Action::Close);
        bool firstStart = true;
        for (Action action : actions) {
            FailAllocation(GetParam().firstStartRunsOutOfMemory && firstStart && action == Action::Start ? 1 : 0);
            firstStart &= action != Action::Start;
            platform.calls.clear();
            const int createdBefore = platform.tasksCreated;
            Perform(action);
            for (int nth = createdBefore + 1; nth <= platform.tasksCreated; ++nth) live.insert(100 + nth);
            Check(platform.calls);
        }
    }

    std::set<unsigned> live, cleared;
    bool timerOn = false, startDimmed = false;
};

TEST_P(Invariants, HoldThroughTheWholeRun) {
    RunAndCheck();
    EXPECT_TRUE(live.empty()) << "a task outlived the window";
    EXPECT_FALSE(timerOn);
}

using enum Action;
INSTANTIATE_TEST_SUITE_P(
    Runs, Invariants,
    ::testing::Values(Scenario{"StartTicksStop", {Start, Tick, Tick, Stop}, {}},
                      Scenario{"CloseWhileAcquiring", {Start, Tick}, {}},
                      Scenario{"RestartAfterStop", {Start, Tick, Stop, Start, Tick}, {}},
                      Scenario{"GroupBRejected", {Start, Tick}, {{"DaqAddVoltageChannels", 2}}},
                      Scenario{"GroupACountFails", {Start, Start, Tick}, {{"DaqGetTaskAttribute", 1}}},
                      Scenario{"ReadOfGroupBFails", {Start, Tick, Tick, Tick}, {{"DaqReadAnalog", 3}}},
                      Scenario{"ReadFailsThenRestart", {Start, Tick, Start, Tick}, {{"DaqReadAnalog", 1}}},
                      Scenario{"MemoryShortageThenClose", {Start}, {}, true},
                      Scenario{"MemoryShortageThenStart", {Start, Start, Tick}, {}, true},
                      Scenario{"MemoryShortageThenStop", {Start, Stop, Stop}, {}, true}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

}  // namespace
