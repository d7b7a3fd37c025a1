// Loads the IIO plugin the way the driver does and runs its discovery, for tests that talk to it directly.
#include "plugin_under_test.h"

#include <dlfcn.h>

namespace tovanek::daq::test {
namespace {

DiscoverDevices discoverSymbol(std::string &error) {
    // The static makes dlopen run once per test program, and the handle is never closed, so the
    // code behind returned devices stays mapped. A failed load is remembered too and not tried
    // again.
    static void *plugin = dlopen(TOVANEK_IIO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        // dlerror reports a failure once, so a second call after a failed load can get null here.
        const char *reason = dlerror();
        error = std::string("cannot load " TOVANEK_IIO_PLUGIN_PATH ": ") + (reason != nullptr ? reason : "");
        return nullptr;
    }
    return reinterpret_cast<DiscoverDevices>(dlsym(plugin, TOVANEK_IIO_DISCOVER_SYMBOL));
}

}  // namespace

Discovery discoverIio(const DriverConfig &config) {
    Discovery discovery;
    DiscoverDevices discover = discoverSymbol(discovery.error);
    if (discover == nullptr) {
        discovery.status = -1;
        return discovery;
    }
    discovery.status = discover(config, discovery.devices, discovery.remote, discovery.error);
    if (discovery.remote) {
        // The wait has to come first: takeFound then collects devices after the machines have been
        // reached or given up, or after 10 s.
        discovery.remote->awaitSettled(std::chrono::seconds(10));
        discovery.remote->takeFound(discovery.devices);
    }
    return discovery;
}

DriverConfig localOnly() {
    return DriverConfig{};
}

DriverConfig remoteOnly(const std::string &machine, const std::string &uri) {
    DriverConfig config;
    // With local devices off, whatever discovery returns comes from the one remote.
    config.iio.local = false;
    config.iio.remotes.push_back({machine, uri});
    return config;
}

std::vector<std::string> deviceNames(const DeviceList &devices) {
    std::vector<std::string> names;
    for (const auto &device : devices) {
        names.push_back(device->name());
    }
    return names;
}

}  // namespace tovanek::daq::test
