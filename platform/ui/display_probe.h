// Decides, before Qt is started, whether a display can be opened, so that Qt never aborts for want of one.
#ifndef TOVANEK_UI_DISPLAY_PROBE_H
#define TOVANEK_UI_DISPLAY_PROBE_H

#include <string>

namespace tovanek::ui {

// Empty when a display is usable; otherwise the reason, for one line on standard error.
std::string DisplayProblem();

}  // namespace tovanek::ui

#endif
