// UiSetCtrlText: a label's text from the program.
#include <QLabel>

#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

extern "C" int UiSetCtrlText(int panel, int control, const char *text) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!text) return UI_ERR_BAD_VALUE;
        auto *label = qobject_cast<QLabel *>(found.widget);
        if (!label) return UI_ERR_BAD_CONTROL;
        label->setText(QString::fromUtf8(text));
        return UI_SUCCESS;
    });
}
