// UiGetToggle and UiSetToggle: the state of a checkable button.
#include <QAbstractButton>

#include "panel/toggle_commit.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

QAbstractButton *CheckableButton(QWidget *control) {
    auto *button = qobject_cast<QAbstractButton *>(control);
    return button && button->isCheckable() ? button : nullptr;
}

}  // namespace

extern "C" int UiGetToggle(int panel, int control, int *checked) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!checked) return UI_ERR_BAD_VALUE;
        QAbstractButton *button = CheckableButton(found.widget);
        if (!button) return UI_ERR_BAD_CONTROL;
        *checked = button->isChecked() ? 1 : 0;
        return UI_SUCCESS;
    });
}

// The program knows the state it sets, so its own callback is not called for it.
extern "C" int UiSetToggle(int panel, int control, int checked) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (checked != 0 && checked != 1) return UI_ERR_BAD_VALUE;
        QAbstractButton *button = CheckableButton(found.widget);
        if (!button) return UI_ERR_BAD_CONTROL;
        SetToggleQuietly(*button, checked == 1);
        return UI_SUCCESS;
    });
}
