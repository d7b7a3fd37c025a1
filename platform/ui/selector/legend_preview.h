// Before a chart has shown any point, its legend lists the channels its group's field names.
#ifndef TOVANEK_UI_LEGEND_PREVIEW_H
#define TOVANEK_UI_LEGEND_PREVIEW_H

#include <QLineEdit>
#include <memory>

#include "selector/choices_source.h"

namespace tovanek::ui {

// The charts of the field's window whose dynamic property `channelsControl` is `control` list, one
// trace each with no values, what the field's text names, in order, and follow each change of it.
// A chart that has shown points keeps its traces: they belong to what was acquired.
void PreviewChannelsInLegends(QLineEdit *edit, int control, std::shared_ptr<ChoicesSource> source);

}  // namespace tovanek::ui

#endif
