// `keyControls` is a comma-separated list of control ids, e.g. "16,17"; entries that are not numbers
// are ignored.
#include "colour_key.h"

#include "chart/strip_chart.h"

namespace tovanek::ui {

void ApplyKeyColour(const QWidget *control, QColor colour) {
    bool isId = false;
    const int id = control->property("ctrlId").toInt(&isId);
    if (!isId) return;
    for (chart::StripChart *chart : control->window()->findChildren<chart::StripChart *>()) {
        const QStringList key = chart->property("keyControls").toString().split(',');
        for (int position = 0; position < key.size(); ++position)
            if (key[position].trimmed() == QString::number(id)) chart->SetKeyColour(position, colour);
    }
}

}  // namespace tovanek::ui
