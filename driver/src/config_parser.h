// Turns the driver's TOML configuration file into a DriverConfig, checking every key and value.
#pragma once

#include <string>

#include "config_path.h"
#include "driver_config.h"

namespace tovanek::daq {

// Sim1 and Sim2: eight inputs each, -10 V to 10 V.
DriverConfig builtInConfig();

// Reads the file at `location` (the built-in defaults when it names none). Returns DAQ_SUCCESS,
// or DAQ_ERROR_CONFIGURATION with `error` naming the file, the line and the problem; then
// `config` must not be used.
int32_t loadConfig(const ConfigLocation &location, DriverConfig &config, std::string &error);

}  // namespace tovanek::daq
