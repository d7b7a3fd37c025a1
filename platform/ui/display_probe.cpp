// Asks the display servers themselves, through libxcb and libwayland-client, whether a connection opens.
#include "display_probe.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <sstream>

namespace tovanek::ui {
namespace {

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// xcb_connect reads DISPLAY itself, local or remote, and reports a refusal without aborting.
std::string XProblem() {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? "the X server of DISPLAY " + display + " does not answer" : "";
}

std::string WaylandProblem() {
    const std::string socket = Environment("WAYLAND_DISPLAY");
    if (socket.empty()) return "WAYLAND_DISPLAY is not set";
    wl_display *display = wl_display_connect(nullptr);
    if (!display) return "the Wayland compositor of WAYLAND_DISPLAY " + socket + " does not answer";
    wl_display_disconnect(display);
    return "";
}

std::string PlatformProblem(const std::string &platform) {
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb") return XProblem();
    if (name.rfind("wayland", 0) == 0) return WaylandProblem();
    return "";
}

// QT_QPA_PLATFORM may list fall-backs separated by ';': any usable one will do.
std::string ListedPlatformsProblem(const std::string &platforms) {
    std::istringstream list(platforms);
    std::string platform;
    std::string firstProblem;
    while (std::getline(list, platform, ';')) {
        const std::string problem = PlatformProblem(platform);
        if (problem.empty()) return "";
        if (firstProblem.empty()) firstProblem = problem;
    }
    return firstProblem;
}

}  // namespace

std::string DisplayProblem() {
    const std::string platforms = Environment("QT_QPA_PLATFORM");
    if (!platforms.empty()) return ListedPlatformsProblem(platforms);
    if (Environment("WAYLAND_DISPLAY").empty() && Environment("DISPLAY").empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (WaylandProblem().empty()) return "";
    return XProblem();
}

}  // namespace tovanek::ui
