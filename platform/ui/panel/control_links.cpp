// A button pressed for Enter goes through its own click, so its callback, its dimmed state and what a
// screen reader hears are the same whichever way it was pressed.
#include "panel/control_links.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QShortcut>
#include <vector>

#include "chart/marker_list.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"

namespace tovanek::ui {
namespace {

template <typename Widget>
Widget *LinkedControl(const Panel &panel, const QWidget &control, const char *property) {
    bool isInt = false;
    const int id = control.property(property).toInt(&isInt);
    const auto found = panel.controls.find(id);
    return isInt && found != panel.controls.end() ? qobject_cast<Widget *>(found->second.data()) : nullptr;
}

void FollowTimer(QWidget &control, TimerControl &timer) {
    control.setEnabled(timer.isEnabled());
    QObject::connect(&timer, &TimerControl::runningChanged, &control, &QWidget::setEnabled);
}

void PressOnEnter(QLineEdit &field, QAbstractButton &button) {
    QObject::connect(&field, &QLineEdit::returnPressed, &button, [&button] {
        if (button.isEnabled()) button.click();
    });
}

// The shortcut belongs to the button, so it matches only while the button is shown and enabled; a key
// that a focused text field takes as typing never reaches it.
void PressOnKey(QAbstractButton &button, const QString &key) {
    auto *shortcut = new QShortcut(QKeySequence(key), &button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &button, [&button] {
        if (button.isEnabled()) button.click();
    });
}

void FollowCharts(chart::MarkerList &list, const Panel &panel) {
    std::vector<chart::StripChart *> charts;
    for (const QString &id : list.property("charts").toString().split(',')) {
        const auto found = panel.controls.find(id.trimmed().toInt());
        if (found == panel.controls.end()) continue;
        if (auto *chart = qobject_cast<chart::StripChart *>(found->second.data())) charts.push_back(chart);
    }
    list.Follow(std::move(charts));
}

}  // namespace

void LinkControls(Panel &panel) {
    for (const auto &[id, control] : panel.controls) {
        if (!control) continue;
        if (auto *timer = LinkedControl<TimerControl>(panel, *control, "enabledWithTimer"))
            FollowTimer(*control, *timer);
        auto *field = qobject_cast<QLineEdit *>(control.data());
        auto *button = LinkedControl<QAbstractButton>(panel, *control, "defaultButton");
        if (field && button) PressOnEnter(*field, *button);
        if (auto *list = qobject_cast<chart::MarkerList *>(control.data())) FollowCharts(*list, panel);
        const QString key = control->property("pressKey").toString();
        auto *pressed = qobject_cast<QAbstractButton *>(control.data());
        if (pressed && !key.isEmpty()) PressOnKey(*pressed, key);
    }
}

}  // namespace tovanek::ui
