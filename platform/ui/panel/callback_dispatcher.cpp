// One callback at a time: events raised while a callback runs are queued behind it.
//
// Invariant: `running` is true exactly while a program callback is on the stack; the queue is only
// drained by the outermost delivery, so callbacks never nest.
#include "panel/callback_dispatcher.h"

#include <cstdio>
#include <deque>
#include <functional>

#include "panel/panel_registry.h"

namespace tovanek::ui {
namespace {

bool running = false;
std::deque<std::function<void()>> waiting;

void CallControlCallback(int panel, int control, int event) {
    Panel *target = FindPanel(panel);
    if (!target) return;
    const auto entry = target->controlCallbacks.find(control);
    if (entry != target->controlCallbacks.end()) entry->second(panel, control, event, nullptr, 0, 0);
}

void CallPanelCallback(int panel, int event) {
    Panel *target = FindPanel(panel);
    if (target && target->callback) target->callback(panel, event, nullptr, 0, 0);
}

// The program's callbacks are C functions; should one throw anyway, it must not tear down the loop.
void RunGuarded(const std::function<void()> &call) {
    try {
        call();
    } catch (...) {
        std::fputs("Tovanek: a callback failed with an exception\n", stderr);
    }
}

void Deliver(std::function<void()> call) {
    if (running) {
        waiting.push_back(std::move(call));
        return;
    }
    running = true;
    RunGuarded(call);
    while (!waiting.empty()) {
        auto next = std::move(waiting.front());
        waiting.pop_front();
        RunGuarded(next);
    }
    running = false;
}

}  // namespace

void DeliverControlEvent(int panel, int control, int event) {
    if (running && event == UI_EVENT_TIMER_TICK) return;
    Deliver([=] { CallControlCallback(panel, control, event); });
}

void DeliverPanelEvent(int panel, int event) {
    Deliver([=] { CallPanelCallback(panel, event); });
}

bool InsideCallback() { return running; }

}  // namespace tovanek::ui
