// UiSetCtrlText: the text that a label, a text field or a button shows.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "panel/eliding_label.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

// A label shows the text as given: markup in it is never interpreted, so a text from elsewhere cannot
// turn into a link or an image.
int ShowText(QWidget *control, const QString &text) {
    if (auto *label = qobject_cast<ElidingLabel *>(control)) {
        label->ShowPlainText(text);
        return UI_SUCCESS;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return UI_SUCCESS;
    }
    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        field->setText(text);
        return UI_SUCCESS;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
        return UI_SUCCESS;
    }
    return UI_ERR_BAD_CONTROL;
}

}  // namespace

extern "C" int UiSetCtrlText(int panel, int control, const char *text) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!text) return UI_ERR_BAD_VALUE;
        return ShowText(found.widget, QString::fromUtf8(text));
    });
}
