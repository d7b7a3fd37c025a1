// UiGetValueSized: a control's value in the C type its widget class stands for, within the caller's size.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "run_time.h"
#include "ui.h"
#include "utf8_cut.h"

using namespace tovanek::ui;

namespace {

// A value too large for the caller's buffer is refused rather than cut: half a number is no number.
template <typename Number>
int CopyNumber(Number number, void *value, size_t size) {
    if (size < sizeof number) return UI_ERR_BAD_VALUE;
    std::memcpy(value, &number, sizeof number);
    return UI_SUCCESS;
}

// Text never exceeds the 255 characters of the C contract, however large the buffer.
int CopyValue(QWidget *control, void *value, size_t size) {
    if (auto *text = qobject_cast<QLineEdit *>(control)) {
        const QByteArray utf8 = text->text().toUtf8();
        tovanek::platform::CopyUtf8Cut({utf8.constData(), static_cast<size_t>(utf8.size())}, static_cast<char *>(value),
                                       std::min<size_t>(size, UI_TEXT_VALUE_SIZE));
        return UI_SUCCESS;
    }
    if (auto *real = qobject_cast<QDoubleSpinBox *>(control)) return CopyNumber(real->value(), value, size);
    if (auto *whole = qobject_cast<QSpinBox *>(control))
        return CopyNumber(static_cast<uint32_t>(std::max(whole->value(), 0)), value, size);
    return UI_ERR_BAD_CONTROL;
}

}  // namespace

extern "C" int UiGetValueSized(int panel, int control, void *value, size_t size) {
    return Guarded([&] {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        if (!value || size == 0) return UI_ERR_BAD_VALUE;
        return CopyValue(found.widget, value, size);
    });
}
