// Looks at QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, and knocks on a local X server's socket.
#include "display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tovanek::ui {
namespace {

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool ConnectsTo(const std::string &path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0;
    close(fd);
    return connected;
}

// Host part of DISPLAY: empty or "unix" means a local server reached through its socket.
bool IsRemote(const std::string &display) {
    const std::string host = display.substr(0, display.rfind(':'));
    return !host.empty() && host != "unix";
}

// ":1", ":1.0" and "unix:1" all name display 1.
std::string DisplayNumber(const std::string &display) {
    const size_t colon = display.rfind(':');
    const size_t dot = display.find('.', colon);
    return display.substr(colon + 1, dot == std::string::npos ? std::string::npos : dot - colon - 1);
}

// A remote display cannot be probed cheaply; it is left to Qt.
std::string XProblem() {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    if (display.find(':') == std::string::npos) return "DISPLAY " + display + " names no display";
    if (IsRemote(display)) return "";
    const std::string socketPath = "/tmp/.X11-unix/X" + DisplayNumber(display);
    if (ConnectsTo(socketPath, true) || ConnectsTo(socketPath, false)) return "";
    return "the X server of DISPLAY " + display + " does not answer";
}

std::string WaylandProblem() {
    return Environment("WAYLAND_DISPLAY").empty() ? "WAYLAND_DISPLAY is not set" : "";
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
    if (!Environment("WAYLAND_DISPLAY").empty()) return "";
    if (Environment("DISPLAY").empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return XProblem();
}

}  // namespace tovanek::ui
