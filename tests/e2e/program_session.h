// Runs the real program's main on the real run time and driver, with a script of operator actions,
// and records every message box the operator would have seen together with the state at that moment.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SeenMessage {
    std::string title;
    std::string text;
    uint32_t taskA, taskB;
    bool timerEnabled;
    bool startEnabled;
    uint32_t openTasks;
};

class ProgramSession {
public:
    // Runs main with the script started once the event loop runs; returns main's exit status.
    // Each case must run in a process of its own, as ctest runs them. `arguments` follow the options.
    static int Run(const std::function<void(ProgramSession &)> &script, const std::vector<std::string> &arguments = {});

    void SetText(int control, const QString &text);
    void SetNumber(int control, double value);
    void Press(int control);
    // Runs one of the control's accessible actions as a screen reader would, with the bus active.
    void DoAccessibleAction(int control, const QString &action);
    void Close();

    // Keeps the event loop running until the condition holds or the time runs out.
    bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    void Pause(int milliseconds);
    // Remote machines are found in the background after start-up; a Start before that would meet
    // "still connecting" rather than the device under test.
    bool WaitUntilListed(const std::string &channel, int timeoutMs);

    std::vector<double> History(int chart, int trace) const;
    int TraceCount(int chart) const;
    size_t PointsHeld(int chart) const;  // of trace 0
    bool TimerEnabled() const;
    bool StartEnabled() const;
    uint64_t DeliveredTicks() const;

    std::vector<SeenMessage> messages;

private:
    void WatchForMessageBoxes();
};

// Writes a driver configuration into a fresh file and points the driver at it.
void UseDriverConfiguration(const std::string &toml);
uint32_t OpenDriverTasks();
