// Feeds arbitrary bytes to the driver's configuration loader, through a file as the driver reads it.
//
// Beyond not crashing, a rejected file must say where and why, and an accepted one must only hold
// values the rest of the driver can trust.
#include <cstdio>
#include <cstdlib>

#include "config_parser.h"
#include "device_name.h"
#include "fuzz_scratch_file.h"
#include "tovanek_daq.h"

using namespace tovanek::daq;

namespace {

void Require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "configuration fuzzer: %s\n", what);
        std::abort();
    }
}

void CheckAccepted(const DriverConfig &config) {
    for (const SimDeviceConfig &device : config.simDevices) {
        Require(isValidDeviceName(device.name), "accepted an invalid device name");
        Require(device.channelCount >= 1 && device.channelCount <= 1024, "accepted a channel count out of range");
        Require(device.maximum > device.minimum, "accepted an empty range");
        Require(device.faults.readDelaySeconds >= 0.0, "accepted a negative delay");
    }
    for (const RemoteContextConfig &remote : config.iio.remotes) {
        Require(remote.uri.rfind("ip:", 0) == 0, "accepted a remote that is not ip:");
    }
    Require(config.iio.defaultMaximum > config.iio.defaultMinimum, "accepted an empty default range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = tovanek::fuzz::ScratchPath("daq.toml");
    tovanek::fuzz::WriteScratchFile(path, data, size);
    DriverConfig config;
    std::string error;
    if (loadConfig(ConfigLocation{path, true}, config, error) < 0) {
        Require(error.rfind("configuration file \"" + path + "\"", 0) == 0, "error text does not name the file");
    } else {
        CheckAccepted(config);
    }
    return 0;
}
