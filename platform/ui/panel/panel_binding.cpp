// From dynamic properties to a registered panel: `panel` and `callback` on the root, `ctrlId` and
// `callback` on controls. Callbacks are found by name in the program's table, by kind.
#include "panel/panel_binding.h"

#include <QAbstractButton>

#include "panel/callback_dispatcher.h"
#include "callback_table.h"
#include "panel/close_request_filter.h"
#include "panel/control_links.h"
#include "panel/toggle_commit.h"
#include "timer/timer_control.h"

namespace tovanek::ui {
namespace {

// A property given as text passes when the text reads as a whole number. On failure `value` has
// still been overwritten, with 0, so the result has to be looked at first.
bool ReadInt(const QObject &object, const char *name, int &value) {
    const QVariant property = object.property(name);
    bool isInt = false;
    value = property.toInt(&isInt);
    return property.isValid() && isInt;
}

// `error` has to come in empty: the result is read off it, so a message left by an earlier step
// would fail a form whose number is right. AddControl relies on the same.
bool CheckPanelNumber(const QWidget &root, int panelNumber, QString &error) {
    int number = 0;
    if (!ReadInt(root, "panel", number))
        error = "the form's root widget has no integer property 'panel'";
    else if (number != panelNumber)
        error = QString("the form is panel %1, not panel %2").arg(number).arg(panelNumber);
    return error.isEmpty();
}

bool BindPanelCallback(Panel &panel, QString &error) {
    const QVariant name = panel.root->property("callback");
    // Naming no callback is allowed; naming one that the table lacks refuses the whole form.
    if (!name.isValid()) return true;
    panel.callback = FindPanelCallback(name.toString().toStdString());
    if (!panel.callback) error = "the panel callback '" + name.toString() + "' is not registered as a panel callback";
    return panel.callback != nullptr;
}

bool BindControlCallback(Panel &panel, QWidget &control, int id, QString &error) {
    const QVariant name = control.property("callback");
    if (!name.isValid()) return true;
    const UiControlCallback callback = FindControlCallback(name.toString().toStdString());
    if (!callback) {
        error = QString("the callback '%1' of control %2 is not registered as a control callback").arg(name.toString()).arg(id);
        return false;
    }
    // Only a control that names a callback gets an entry; for the others CallControlCallback finds
    // none and the event ends there.
    panel.controlCallbacks[id] = callback;
    return true;
}

bool AddControl(Panel &panel, QWidget &control, QString &error) {
    // A widget without a ctrlId is passed over, and a callback it names is never looked up.
    if (!control.property("ctrlId").isValid()) return true;
    int id = 0;
    // Ids start at 1. When two controls both carry 7, the second finds the first already in the
    // map and the form is refused.
    if (!ReadInt(control, "ctrlId", id) || id <= 0)
        error = "control '" + control.objectName() + "' has a ctrlId that is not a positive integer";
    else if (panel.controls.count(id))
        error = QString("control id %1 is used twice").arg(id);
    if (!error.isEmpty()) return false;
    panel.controls[id] = &control;
    return BindControlCallback(panel, control, id, error);
}

void ConnectControl(int handle, int id, QWidget *control) {
    // The handle and id are captured by value, not the Panel, so an event that waited in the
    // dispatcher until its panel was gone is looked up again and finds nothing.
    const auto commit = [=] { DeliverControlEvent(handle, id, UI_EVENT_COMMIT); };
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (button && button->isCheckable())
        ConnectToggleCommit(*button, commit);
    else if (button)
        QObject::connect(button, &QAbstractButton::clicked, button, commit);
    if (auto *timer = qobject_cast<TimerControl *>(control)) {
        // Inside a callback's own event loop (a message box) a tick cannot reach the program.
        timer->SetDeliveryGate([] { return !InsideCallback(); });
        QObject::connect(timer, &TimerControl::ticked, timer, [=] { DeliverControlEvent(handle, id, UI_EVENT_TIMER_TICK); });
    }
}

}  // namespace

// Takes ownership of the root, so a refused form is destroyed here. The panel returned still has
// handle 0 and needs PanelRegistry::Add before ConnectPanelEvents, which copies the handle into
// every connection.
std::unique_ptr<Panel> DescribePanel(std::unique_ptr<QWidget> root, int panelNumber, QString &error) {
    if (!CheckPanelNumber(*root, panelNumber, error)) return nullptr;
    auto panel = std::make_unique<Panel>();
    panel->root = std::move(root);
    if (!BindPanelCallback(*panel, error)) return nullptr;
    for (QWidget *control : panel->root->findChildren<QWidget *>())
        if (!AddControl(*panel, *control, error)) return nullptr;
    return panel;
}

void ConnectPanelEvents(Panel &panel) {
    for (const auto &[id, control] : panel.controls) ConnectControl(panel.handle, id, control.data());
    LinkControls(panel);
    panel.root->installEventFilter(new CloseRequestFilter(panel.handle, panel.root.get()));
}

}  // namespace tovanek::ui
