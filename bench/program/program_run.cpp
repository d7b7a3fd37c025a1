// The real program's main run in-process, and the operator's hands on its panel.
#include "program_run.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "daq.h"
#include "panel/panel_registry.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"
#include "ui.h"

// Starts the program's own main inside this process and works its panel as an operator would.
// RunProgram queues the script first, and TovanekMain's event loop then picks it up. The other
// panel helpers look controls up on whatever panel acquisitionState holds at that moment, so they
// belong inside the script.
int TovanekMain(int argc, char *argv[]);

namespace bench {

using tovanek::ui::FindControlAs;

namespace {

int Panel() { return acquisitionState.panelHandle; }

}  // namespace

int RunProgram(const std::function<void()> &script) {
    static char name[] = "tovanek";
    static char *argv[] = {name, nullptr};
    if (UiInit(0, argv, 0) == 0) return -100;
    QTimer::singleShot(0, script);
    return TovanekMain(1, argv);
}

void SetText(int control, const QString &text) { FindControlAs<QLineEdit>(Panel(), control)->setText(text); }

void SetNumber(int control, double value) {
    // The two spin box classes are unrelated, so both are tried. An integer box gets the value cut
    // toward zero: 2.7 becomes 2.
    if (auto *spin = FindControlAs<QDoubleSpinBox>(Panel(), control)) spin->setValue(value);
    if (auto *spin = FindControlAs<QSpinBox>(Panel(), control)) spin->setValue(static_cast<int>(value));
}

void Press(int control) { FindControlAs<QAbstractButton>(Panel(), control)->click(); }

void CloseWindow() { FindControlAs<QWidget>(Panel(), PANEL_START)->window()->close(); }

void Pause(int milliseconds) {
    // A nested loop keeps timers and posted events running while the caller waits here.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

tovanek::chart::StripChart &Chart(int control) { return *FindControlAs<tovanek::chart::StripChart>(Panel(), control); }

tovanek::ui::TimerControl &Timer() { return *FindControlAs<tovanek::ui::TimerControl>(Panel(), PANEL_TIMER); }

uint32_t OpenDriverTasks() {
    uint32_t count = 0;
    DaqGetOpenTaskCount(&count);
    return count;
}

}  // namespace bench
