// Runs the real program's main in this process, with a script of operator actions on its real panel.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace tovanek::chart {
class StripChart;
}  // namespace tovanek::chart

namespace tovanek::ui {
class TimerControl;
}  // namespace tovanek::ui

namespace bench {

// Brings up the run time, starts the script once the event loop runs and returns main's exit status.
// The program's state lives once per process, so call this once.
int RunProgram(const std::function<void()> &script);

void SetText(int control, const QString &text);
void SetNumber(int control, double value);
void Press(int control);
void CloseWindow();
// Lets the event loop run for the given time without spinning.
void Pause(int milliseconds);

tovanek::chart::StripChart &Chart(int control);
tovanek::ui::TimerControl &Timer();
uint32_t OpenDriverTasks();

}  // namespace bench
