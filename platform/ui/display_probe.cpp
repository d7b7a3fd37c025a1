// Asks the display servers themselves, through libxcb and libwayland-client, whether a connection opens,
// and Qt's platform plugins whether one of the platform's name exists, since Qt aborts on either.
#include "display_probe.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <cstdlib>
#include <sstream>

namespace tovanek::ui {
namespace {

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// xcb_connect reads DISPLAY itself, local or remote, and reports a refusal without aborting. A working
// connection is kept in `held` (one at most), for the probe to close.
std::string XProblem(xcb_connection_t *&held) {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    if (held) return "";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        held = connection;
        return "";
    }
    xcb_disconnect(connection);
    return "the X server of DISPLAY " + display + " does not answer";
}

std::string WaylandProblem() {
    const std::string socket = Environment("WAYLAND_DISPLAY");
    if (socket.empty()) return "WAYLAND_DISPLAY is not set";
    wl_display *display = wl_display_connect(nullptr);
    if (!display) return "the Wayland compositor of WAYLAND_DISPLAY " + socket + " does not answer";
    wl_display_disconnect(display);
    return "";
}

// Where Qt looks for platform plugins: its own folder, then the folders the environment adds.
QStringList PlatformPluginFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms"};
    for (const QString &folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + "/platforms";
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    return folders;
}

// The names the plugins answer to, read from their metadata without loading them.
QStringList PlatformNames() {
    QStringList names;
    for (const QString &folder : PlatformPluginFolders()) {
        if (folder.isEmpty()) continue;
        for (const QString &file : QDir(folder).entryList(QDir::Files)) {
            const QJsonObject metaData = QPluginLoader(folder + "/" + file).metaData().value("MetaData").toObject();
            for (const QJsonValue key : metaData.value("Keys").toArray()) names << key.toString();
        }
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

std::string UnknownPlatformProblem(const std::string &name) {
    const QStringList names = PlatformNames();
    if (names.contains(QString::fromStdString(name), Qt::CaseInsensitive)) return "";
    return "Qt has no platform named " + name + " (it has " + names.join(", ").toStdString() + ")";
}

std::string PlatformProblem(const std::string &platform, xcb_connection_t *&held) {
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb") return XProblem(held);
    if (name.rfind("wayland", 0) == 0) return WaylandProblem();
    return UnknownPlatformProblem(name);
}

// QT_QPA_PLATFORM may list fall-backs separated by ';': any usable one will do, and when none is, each
// one's reason is told.
std::string ListedPlatformsProblem(const std::string &platforms, xcb_connection_t *&held) {
    std::istringstream list(platforms);
    std::string platform;
    std::string problems;
    while (std::getline(list, platform, ';')) {
        const std::string problem = PlatformProblem(platform, held);
        if (problem.empty()) return "";
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return problems;
}

std::string DisplayProblem(xcb_connection_t *&held) {
    const std::string platforms = Environment("QT_QPA_PLATFORM");
    if (!platforms.empty()) return ListedPlatformsProblem(platforms, held);
    if (Environment("WAYLAND_DISPLAY").empty() && Environment("DISPLAY").empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    const std::string waylandProblem = WaylandProblem();
    if (waylandProblem.empty()) return "";
    const std::string xProblem = XProblem(held);
    return xProblem.empty() ? "" : waylandProblem + ", and " + xProblem;
}

}  // namespace

DisplayProbe::DisplayProbe() : problem_(DisplayProblem(x_)) {}

DisplayProbe::~DisplayProbe() {
    if (x_) xcb_disconnect(x_);
}

}  // namespace tovanek::ui
