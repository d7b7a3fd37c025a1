// The variadic attribute call under the typed UiSetAttribute: each attribute's value is read with the
// type ui.h gives it, and only for known ones.
#include <QAbstractButton>
#include <cstdarg>

#include "run_time.h"
#include "colour_key.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"
#include "ui.h"

using namespace tovanek::ui;
using tovanek::chart::StripChart;

namespace {

// Turns one untyped attribute call into a checked change of a Qt widget. The entry point opens the
// argument list, the panel and control are looked up, and the attribute id alone then decides
// whether an int or a double is read. The value goes on to the int or the double setter, which
// casts the widget where the attribute belongs to one class of control and checks the range before
// it changes anything. A control of the wrong class gives UI_ERR_BAD_ATTRIBUTE, a value out of
// range UI_ERR_BAD_VALUE.
constexpr int kLargestColour = 0xFFFFFF;

bool IsFlag(int value) { return value == 0 || value == 1; }

void SetColour(QWidget *control, QColor colour) {
    // Works on a copy of the control's own palette, so the colours of its other roles stay as they
    // are.
    QPalette palette = control->palette();
    if (qobject_cast<QAbstractButton *>(control)) {
        palette.setColor(QPalette::Button, colour);
    } else {
        palette.setColor(QPalette::Window, colour);
        // Qt leaves a child widget's background unpainted by default, so without this the Window
        // colour would be set but not seen.
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
    ApplyKeyColour(control, colour);
}

// Anything but UI_ATTR_XPRECISION is taken for the trace count. That holds because SetAttribute
// passes on known int attributes only and SetIntAttribute handles the others itself; a new int
// attribute needs its own case there, or it would change the trace count.
int SetChartInt(StripChart *chart, int attribute, int value) {
    if (!chart) return UI_ERR_BAD_ATTRIBUTE;
    if (attribute == UI_ATTR_XPRECISION) {
        if (!StripChart::IsValidPrecision(value)) return UI_ERR_BAD_VALUE;
        chart->setXPrecision(value);
    } else {
        if (!StripChart::IsValidTraceCount(value)) return UI_ERR_BAD_VALUE;
        chart->setTraceCount(value);
    }
    return UI_SUCCESS;
}

int SetTimerEnabled(TimerControl *timer, int value) {
    if (!timer) return UI_ERR_BAD_ATTRIBUTE;
    if (!IsFlag(value)) return UI_ERR_BAD_VALUE;
    timer->setEnabled(value == 1);
    return UI_SUCCESS;
}

int SetIntAttribute(QWidget *control, int attribute, int value) {
    switch (attribute) {
    case UI_ATTR_DIMMED:
        if (!IsFlag(value)) return UI_ERR_BAD_VALUE;
        // The sense is reversed: dimmed 1 disables the widget, dimmed 0 enables it.
        control->setEnabled(value == 0);
        return UI_SUCCESS;
    case UI_ATTR_COLOR:
        // Keeps the top byte clear: 0xFF8000 passes as red 255, green 128, blue 0, while 0x1000000
        // and negative numbers are refused.
        if (value < 0 || value > kLargestColour) return UI_ERR_BAD_VALUE;
        SetColour(control, QColor::fromRgb(static_cast<QRgb>(value)));
        return UI_SUCCESS;
    case UI_ATTR_ENABLED:
        return SetTimerEnabled(qobject_cast<TimerControl *>(control), value);
    default:
        return SetChartInt(qobject_cast<StripChart *>(control), attribute, value);
    }
}

int SetDoubleAttribute(QWidget *control, int attribute, double value) {
    if (attribute == UI_ATTR_XAXIS_GAIN) {
        auto *chart = qobject_cast<StripChart *>(control);
        if (!chart) return UI_ERR_BAD_ATTRIBUTE;
        if (!StripChart::IsValidGain(value)) return UI_ERR_BAD_VALUE;
        chart->setXGain(value);
        return UI_SUCCESS;
    }
    auto *timer = qobject_cast<TimerControl *>(control);
    if (!timer) return UI_ERR_BAD_ATTRIBUTE;
    if (!TimerControl::IsValidInterval(value)) return UI_ERR_BAD_VALUE;
    timer->setInterval(value);
    return UI_SUCCESS;
}

int SetAttribute(int panel, int control, int attribute, va_list &values) {
    const ControlLookup found = FindControl(panel, control);
    if (found.status != UI_SUCCESS) return found.status;
    switch (attribute) {
    case UI_ATTR_DIMMED:
    case UI_ATTR_COLOR:
    case UI_ATTR_XPRECISION:
    case UI_ATTR_NUM_TRACES:
    case UI_ATTR_ENABLED:
        return SetIntAttribute(found.widget, attribute, va_arg(values, int));
    case UI_ATTR_XAXIS_GAIN:
    case UI_ATTR_INTERVAL:
        return SetDoubleAttribute(found.widget, attribute, va_arg(values, double));
    default:
        // The type of an unknown attribute's value is not known either, so the list is left
        // unread.
        return UI_ERR_BAD_ATTRIBUTE;
    }
}

}  // namespace

extern "C" int UiSetAttributeVariadic(int panel, int control, int attribute, ...) {
    va_list values;
    va_start(values, attribute);
    // The status is held in a variable so that va_end runs before the return, as C requires of the
    // function that called va_start.
    const int status = Guarded([&] { return SetAttribute(panel, control, attribute, values); });
    va_end(values);
    return status;
}
