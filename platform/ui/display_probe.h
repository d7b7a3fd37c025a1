// Decides, before Qt is started, whether a display can be opened, so that Qt never aborts for want of one.
#ifndef TOVANEK_UI_DISPLAY_PROBE_H
#define TOVANEK_UI_DISPLAY_PROBE_H

#include <string>

struct xcb_connection_t;

namespace tovanek::ui {

// Keeps the X connection it opened until it is destroyed, which should be after Qt has opened its own:
// an X server with no other client resets when its last one leaves, and refuses connections while it
// does, so a probe that let go at once could leave Qt refused a moment later.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe &) = delete;
    DisplayProbe &operator=(const DisplayProbe &) = delete;

    // Empty when a display is usable; otherwise the reason, for one line on standard error.
    const std::string &Problem() const { return problem_; }

private:
    xcb_connection_t *x_ = nullptr;
    std::string problem_;
};

}  // namespace tovanek::ui

#endif
