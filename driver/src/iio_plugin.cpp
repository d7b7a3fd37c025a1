// Finds libtovanek-daq-iio.so in lib/tovanek/ beside this library when installed, beside it in the build tree,
// or at TOVANEK_DAQ_IIO_PLUGIN, and runs its discovery.
#include "iio_plugin.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tovanek_daq.h"

namespace tovanek::daq {

// unique_ptr calls this only for a non-null handle, so a failed dlopen never reaches dlclose.
void LibraryCloser::operator()(void *library) const {
    dlclose(library);
}

namespace {

void warn(const std::string &text) {
    std::fprintf(stderr, "tovanek-daq: %s\n", text.c_str());
}

bool pluginTurnedOff() {
    const char *setting = std::getenv("TOVANEK_DAQ_IIO");
    // Exactly "0" turns the plugin off; an empty value or "false" leaves it on.
    return setting != nullptr && std::string(setting) == "0";
}

std::string pluginPath() {
    const char *named = std::getenv("TOVANEK_DAQ_IIO_PLUGIN");
    if (named != nullptr && *named != '\0') {
        return named;
    }
    // The address of a function of this library makes dladdr report this library's file rather
    // than the host program's. If that fails, the bare file name leaves the search to dlopen.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void *>(&DaqCreateTask), &self) == 0 || self.dli_fname == nullptr) {
        return "libtovanek-daq-iio.so";
    }
    const std::filesystem::path folder = std::filesystem::path(self.dli_fname).parent_path();
    const std::filesystem::path installed = folder / "tovanek" / "libtovanek-daq-iio.so";
    std::error_code ignored;
    return (std::filesystem::exists(installed, ignored) ? installed : folder / "libtovanek-daq-iio.so").string();
}

LibraryHandle openPlugin(const std::string &path) {
    // RTLD_NOW resolves the plugin's functions here, so a missing one is a load failure with a
    // warning and not a crash in the middle of a read. RTLD_LOCAL keeps its symbols out of the
    // host program's later look-ups.
    LibraryHandle library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        std::error_code ignored;
        // The plugin is optional, so a file that is not there passes without a word; only one that
        // exists and does not load is worth a line.
        if (std::filesystem::exists(path, ignored)) {
            const char *reason = dlerror();
            warn("IIO plugin \"" + path + "\" not loaded (" + (reason != nullptr ? reason : "unknown reason") +
                 "); only simulated devices are available");
        }
    }
    return library;
}

void discoverWith(void *library, const std::string &path, const DriverConfig &config, DeviceList &devices,
                  std::unique_ptr<RemoteMachines> &remote) {
    auto discover = reinterpret_cast<DiscoverDevices>(dlsym(library, TOVANEK_IIO_DISCOVER_SYMBOL));
    if (discover == nullptr) {
        warn("IIO plugin \"" + path + "\" has no " TOVANEK_IIO_DISCOVER_SYMBOL "; its devices are not available");
        return;
    }
    std::string error;
    // Starts as a failure, so an exception from the plugin, which leaves it unset, also ends in
    // the warning below.
    int32_t status = DAQ_ERROR_BACKEND;
    try {
        status = discover(config, devices, remote, error);
    } catch (const std::exception &failure) {
        error = failure.what();
    }
    if (status < 0) {
        warn("IIO devices not available (status " + std::to_string(status) + "): " + error);
    }
}

}  // namespace

LibraryHandle addIioDevices(const DriverConfig &config, DeviceList &devices, std::unique_ptr<RemoteMachines> &remote) {
    if (pluginTurnedOff()) {
        return LibraryHandle();
    }
    const std::string path = pluginPath();
    LibraryHandle library = openPlugin(path);
    if (library) {
        discoverWith(library.get(), path, config, devices, remote);
    }
    // The handle goes back even when discovery failed, since devices or remote may already hold
    // objects whose code lives in the library.
    return library;
}

}  // namespace tovanek::daq
