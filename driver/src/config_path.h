// Where the driver's configuration file is looked for.
#pragma once

#include <string>

namespace tovanek::daq {

struct ConfigLocation {
    std::string path;       // empty: no file was found, the built-in defaults apply
    bool namedExplicitly;   // named by TOVANEK_DAQ_CONFIG: then it must exist
};

// TOVANEK_DAQ_CONFIG, else $XDG_CONFIG_HOME/tovanek/daq.toml (~/.config/... without it),
// else /etc/tovanek/daq.toml; the first that is set or exists.
ConfigLocation locateConfigFile();

}  // namespace tovanek::daq
