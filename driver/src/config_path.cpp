// Finds the configuration file from the environment and the usual folders.
#include "config_path.h"

#include <cstdlib>
#include <filesystem>

namespace tovanek::daq {

namespace {
// Unset and empty come out alike, so setting TOVANEK_DAQ_CONFIG to nothing falls through to the
// search.
std::string environmentValue(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string userConfigFile() {
    const std::string xdg = environmentValue("XDG_CONFIG_HOME");
    if (!xdg.empty()) {
        return xdg + "/tovanek/daq.toml";
    }
    const std::string home = environmentValue("HOME");
    return home.empty() ? std::string() : home + "/.config/tovanek/daq.toml";
}

// The error_code overload makes a folder that cannot be read count as absent instead of throwing.
// The empty path userConfigFile gives without XDG_CONFIG_HOME and HOME is skipped too.
bool fileExists(const std::string &path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}
}  // namespace

ConfigLocation locateConfigFile() {
    const std::string named = environmentValue("TOVANEK_DAQ_CONFIG");
    if (!named.empty()) {
        // Returned without looking on disk, so a mistyped path is not silently replaced by another
        // file.
        return {named, true};
    }
    for (const std::string &candidate : {userConfigFile(), std::string("/etc/tovanek/daq.toml")}) {
        if (fileExists(candidate)) {
            return {candidate, false};
        }
    }
    return {std::string(), false};
}

}  // namespace tovanek::daq
