// One distinct colour per trace.
#ifndef TOVANEK_UI_TRACE_PALETTE_H
#define TOVANEK_UI_TRACE_PALETTE_H

#include <QColor>

namespace tovanek::ui {

// Sixteen hand-picked colours that read well on the dark plot, then colours spread by hue.
QColor TraceColour(int trace);

}  // namespace tovanek::ui

#endif
