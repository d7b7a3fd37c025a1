// Charts take the colours of their key controls: a panel file names them in a chart's `keyControls`.
#ifndef TOVANEK_UI_COLOUR_KEY_H
#define TOVANEK_UI_COLOUR_KEY_H

#include <QColor>
#include <QWidget>

namespace tovanek::ui {

// Gives `colour` to the trace of every chart in `control`'s window whose key lists the control: the
// first id listed colours trace 1, the second trace 2, and so on.
void ApplyKeyColour(const QWidget *control, QColor colour);

}  // namespace tovanek::ui

#endif
