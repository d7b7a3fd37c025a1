// Maps the custom class names of a form, its spin boxes and its labels, to the run time's widget classes; Qt's
// parent owns each one.
#include "panel/widget_loader.h"

#include "chart/marker_list.h"
#include "chart/strip_chart.h"
#include "panel/eliding_label.h"
#include "panel/number_field.h"
#include "timer/timer_control.h"

namespace tovanek::ui {
namespace {

template <typename Widget>
QWidget *Make(QWidget *parent, const QString &name) {
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

}  // namespace

QWidget *WidgetLoader::createWidget(const QString &className, QWidget *parent, const QString &name) {
    if (className == QLatin1String("TimerControl")) return Make<TimerControl>(parent, name);
    if (className == QLatin1String("StripChart")) return Make<chart::StripChart>(parent, name);
    if (className == QLatin1String("MarkerList")) return Make<chart::MarkerList>(parent, name);
    if (className == QLatin1String("QDoubleSpinBox")) return Make<DecimalField>(parent, name);
    if (className == QLatin1String("QSpinBox")) return Make<WholeNumberField>(parent, name);
    if (className == QLatin1String("QLabel")) return Make<ElidingLabel>(parent, name);
    return QUiLoader::createWidget(className, parent, name);
}

}  // namespace tovanek::ui
