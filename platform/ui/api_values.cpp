// UiGetValue: a control's value in the C type its widget class stands for.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cstdint>

#include "run_time.h"
#include "ui.h"
#include "utf8_cut.h"

using namespace tovanek::ui;

namespace {

constexpr size_t kTextValueBytes = 256;

int CopyValue(QWidget *control, void *value) {
    if (auto *text = qobject_cast<QLineEdit *>(control)) {
        const QByteArray utf8 = text->text().toUtf8();
        tovanek::platform::CopyUtf8Cut({utf8.constData(), static_cast<size_t>(utf8.size())}, static_cast<char *>(value),
                                       kTextValueBytes);
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(control)) {
        *static_cast<double *>(value) = real->value();
    } else if (auto *whole = qobject_cast<QSpinBox *>(control)) {
        *static_cast<uint32_t *>(value) = static_cast<uint32_t>(std::max(whole->value(), 0));
    } else {
        return UI_ERR_BAD_CONTROL;
    }
    return UI_SUCCESS;
}

}  // namespace

extern "C" int UiGetValue(int panel, int control, void *value) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!value) return UI_ERR_BAD_VALUE;
        return CopyValue(found.widget, value);
    });
}
