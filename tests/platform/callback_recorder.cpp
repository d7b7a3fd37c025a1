// The test callback table and the shared test fixture.
#include "callback_recorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <algorithm>

#include "ui.h"

namespace tovanek::test {
namespace {

int RecordingControlCallback(int panel, int control, int event, void *, int, int) {
    RecordedEvents().push_back({panel, control, event});
    return 0;
}

int RecordingPanelCallback(int panel, int event, void *, int, int) {
    RecordedEvents().push_back({panel, 0, event});
    return 0;
}

// Disables the timer from inside its own tick, so a test can check how many ticks are recorded
// after that.
int StopOnTickCallback(int panel, int control, int event, void *, int, int) {
    RecordedEvents().push_back({panel, control, event});
    if (event == UI_EVENT_TIMER_TICK) UiSetAttribute(panel, control, UI_ATTR_ENABLED, 0);
    return 0;
}

// Like a callback that shows a message box: the event loop runs again inside it for a while.
int NestedLoopCallback(int panel, int control, int event, void *, int, int) {
    RecordedEvents().push_back({panel, control, event});
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}

// Discards the panel while a callback of one of its controls is still running. The event is
// recorded first, from arguments passed by value.
int DiscardOwnPanelCallback(int panel, int control, int event, void *, int, int) {
    RecordedEvents().push_back({panel, control, event});
    UiDiscardPanel(panel);
    return 0;
}

// Each entry fills the slot for its kind, control or panel, and leaves the other null. The entry
// with a null name ends the table, so new callbacks go above it.
const UiCallbackEntry kCallbacks[] = {
    {"RecordingControlCallback", RecordingControlCallback, nullptr},
    {"RecordingPanelCallback", nullptr, RecordingPanelCallback},
    {"StopOnTickCallback", StopOnTickCallback, nullptr},
    {"DiscardOwnPanelCallback", DiscardOwnPanelCallback, nullptr},
    {"NestedLoopCallback", NestedLoopCallback, nullptr},
    {nullptr, nullptr, nullptr},
};

}  // namespace

// One list for the whole test program, created at first use. It carries over between tests until
// UiTest::SetUp clears it.
std::vector<RecordedEvent> &RecordedEvents() {
    static std::vector<RecordedEvent> events;
    return events;
}

// The panel is not compared, so with several panels loaded, equal control numbers are counted
// together.
int CountEvents(int control, int event) {
    return static_cast<int>(std::count_if(RecordedEvents().begin(), RecordedEvents().end(),
                                          [&](const RecordedEvent &e) { return e.control == control && e.event == event; }));
}

QString FixturePath(const char *name) { return QStringLiteral(TOVANEK_UI_FIXTURES "/") + name; }

bool ProcessEventsUntil(const std::function<bool()> &done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns without
    // processing events. The final done() also counts a condition met in the last round.
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The short sleep keeps the wait from spinning when no events are pending.
        QThread::usleep(200);
    }
    return done();
}

void ProcessEventsFor(int milliseconds) {
    ProcessEventsUntil([] { return false; }, milliseconds);
}

void UiTest::SetUp() {
    UiRegisterCallbacks(kCallbacks);
    ASSERT_NE(UiInit(0, nullptr, 0), 0);
    RecordedEvents().clear();
}

void UiTest::TearDown() {
    // Handles stay in the list when a test discards a panel itself, so one may be passed here a
    // second time.
    for (int handle : loaded_) UiDiscardPanel(handle);
    // Objects given to deleteLater wait for an event loop, and none runs between tests; this
    // deletes them now, before the next test starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int UiTest::Load(const char *fixture, int panelNumber) {
    // The temporary QByteArray lives until the end of the full expression, so the pointer is valid
    // during the call but must not be kept beyond it.
    const int handle = UiLoadPanel(0, FixturePath(fixture).toUtf8().constData(), panelNumber);
    if (handle > 0) loaded_.push_back(handle);
    return handle;
}

}  // namespace tovanek::test
