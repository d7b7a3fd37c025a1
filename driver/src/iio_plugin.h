// Loads the optional IIO backend plugin and asks it for its devices.
#pragma once

#include <memory>

#include "backend.h"

namespace tovanek::daq {

struct LibraryCloser {
    void operator()(void *library) const;
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// Appends the plugin's local devices to `devices` and starts reaching the remote machines in
// `remote`. A plugin that is absent or turned off (TOVANEK_DAQ_IIO=0) adds nothing; one that cannot
// be loaded or reports an error adds nothing and says so in one line on standard error. The
// returned handle must outlive the devices and `remote`.
LibraryHandle addIioDevices(const DriverConfig &config, DeviceList &devices, std::unique_ptr<RemoteMachines> &remote);

}  // namespace tovanek::daq
