// Runs the real program's main on the real run time and driver, driven like an operator would.
#include "program_session.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "daq.h"
#include "chart/strip_chart.h"
#include "panel/panel_registry.h"
#include "timer/timer_control.h"
#include "ui.h"

// Lets a test script act as the operator while the program's own main runs in the same process.
// Run brings up the run time, installs a watcher for message boxes, queues the script and enters
// TovanekMain, so the script executes inside the program's event loop. The helpers then work
// directly on the panel's widgets, and waiting means processing events, since blocking would also
// stop the timer and the watcher. Widgets are looked up anew through the panel handle on each
// call.
int TovanekMain(int argc, char *argv[]);

using tovanek::ui::FindControlAs;
using tovanek::chart::StripChart;
using tovanek::ui::TimerControl;

namespace {

int Panel() { return acquisitionState.panelHandle; }

}  // namespace

// Returns the program's exit status, or -100 when the run time does not come up, a value apart
// from the 0 and -1 the program ends with.
int ProgramSession::Run(const std::function<void(ProgramSession &)> &script, const std::vector<std::string> &arguments) {
    static bool ranBefore = false;
    if (ranBefore) ADD_FAILURE() << "the program's state lives once per process: run each case on its own";
    ranBefore = true;
    // Every case starts from the panel file's values, whatever an earlier case left saved.
    static char name[] = "tovanek", defaults[] = "--reset-settings";
    // Static, as argv holds pointers into these strings; extra is filled before the pointers are
    // taken and not changed afterwards.
    static std::vector<std::string> extra;
    static std::vector<char *> argv;
    extra = arguments;
    argv = {name, defaults};
    for (std::string &argument : extra) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (UiInit(0, argv.data(), 0) == 0) return -100;
    // Created only after UiInit, because the watcher's timer needs the application object.
    ProgramSession session;
    session.WatchForMessageBoxes();
    // Fires once events are processed, which is inside TovanekMain. Capturing by reference works
    // because Run stays on the stack until main returns.
    QTimer::singleShot(0, [&] { script(session); });
    // The closing null is not counted: with two extra arguments argv has five entries and argc is
    // 4.
    return TovanekMain(static_cast<int>(argv.size()) - 1, argv.data());
}

// A modal box blocks the callback that opened it; this timer runs inside the box's own loop, notes
// what the operator would see, and dismisses it.
void ProgramSession::WatchForMessageBoxes() {
    auto *watcher = new QTimer(qApp);
    QObject::connect(watcher, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Noted before the box is dismissed, while the callback that opened it is still blocked,
        // so this is the program's state at the moment of the report.
        messages.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                            acquisitionState.groupA.taskHandle, acquisitionState.groupB.taskHandle, TimerEnabled(),
                            StartEnabled(), OpenDriverTasks()});
        // Ends the box's loop and hides it, so the next timeout does not note the same box twice.
        box->done(QMessageBox::Ok);
    });
    watcher->start(5);
}

void ProgramSession::SetText(int control, const QString &text) { FindControlAs<QLineEdit>(Panel(), control)->setText(text); }

// The lookup gives null for a widget of another type, so only the matching branch acts. A
// whole-number field gets the value with its fraction cut off: 10.9 becomes 10.
void ProgramSession::SetNumber(int control, double value) {
    if (auto *spin = FindControlAs<QDoubleSpinBox>(Panel(), control)) spin->setValue(value);
    if (auto *spin = FindControlAs<QSpinBox>(Panel(), control)) spin->setValue(static_cast<int>(value));
}

// Returns after the button's callback has finished, including any box it opened; a disabled button
// ignores the click.
void ProgramSession::Press(int control) { FindControlAs<QAbstractButton>(Panel(), control)->click(); }

void ProgramSession::DoAccessibleAction(int control, const QString &action) {
    QAccessible::setActive(true);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(FindControlAs<QWidget>(Panel(), control));
    ASSERT_TRUE(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(action);
}

void ProgramSession::Close() { FindControlAs<QWidget>(Panel(), PANEL_START)->window()->close(); }

// The condition is tested before any event is processed, so one that already holds returns at
// once. A slow event handler can stretch the wait beyond timeoutMs.
bool ProgramSession::WaitFor(const std::function<bool()> &condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool ProgramSession::WaitUntilListed(const std::string &channel, int timeoutMs) {
    return WaitFor([&] {
        // The first call asks for the size, the second fills the buffer. If the second call
        // reports an error, the next round starts over with a fresh size.
        const int32_t size = DaqGetPhysicalChannels(nullptr, 0);
        if (size <= 0) return false;
        std::string list(static_cast<size_t>(size), '\0');
        return DaqGetPhysicalChannels(list.data(), static_cast<uint32_t>(size)) == 0 &&
               list.find(channel) != std::string::npos;
    }, timeoutMs);
}

void ProgramSession::Pause(int milliseconds) {
    // A condition that never holds uses up the full time while ticks and boxes are still handled,
    // which a plain sleep would prevent.
    WaitFor([] { return false; }, milliseconds);
}

std::vector<double> ProgramSession::History(int chart, int trace) const {
    return FindControlAs<StripChart>(Panel(), chart)->Trace(trace).Copy();
}

int ProgramSession::TraceCount(int chart) const { return FindControlAs<StripChart>(Panel(), chart)->traceCount(); }

size_t ProgramSession::PointsHeld(int chart) const {
    return FindControlAs<StripChart>(Panel(), chart)->Trace(0).size();
}

bool ProgramSession::TimerEnabled() const { return FindControlAs<TimerControl>(Panel(), PANEL_TIMER)->isEnabled(); }

bool ProgramSession::StartEnabled() const { return FindControlAs<QWidget>(Panel(), PANEL_START)->isEnabled(); }

uint64_t ProgramSession::DeliveredTicks() const {
    return FindControlAs<TimerControl>(Panel(), PANEL_TIMER)->deliveredTicks();
}

void UseDriverConfiguration(const std::string &toml) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/tovanek-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/daq.toml";
    std::ofstream(path) << toml;
    setenv("TOVANEK_DAQ_CONFIG", path.c_str(), 1);
}

// Counts in the driver rather than in the program's state, so a task whose handle the program has
// already dropped still shows.
uint32_t OpenDriverTasks() {
    uint32_t count = 0;
    DaqGetOpenTaskCount(&count);
    return count;
}
