// A driver configuration for benchmarks, written once per process into its own temporary folder.
#include "sim_devices.h"

#include <cstdlib>
#include <fstream>

namespace bench {

bool UseTwoSimDevices(int channels) {
    char folder[] = "/tmp/tovanek-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    const std::string path = std::string(folder) + "/daq.toml";
    std::ofstream file(path);
    for (const char *name : {"Sim1", "Sim2"})
        file << "[[sim]]\nname = \"" << name << "\"\nchannels = " << channels << "\n";
    if (!file.flush()) return false;
    setenv("TOVANEK_DAQ_CONFIG", path.c_str(), 1);
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    return true;
}

QString AllChannelsOf(const char *device, int channels) {
    return QString("%1/ai0:%2").arg(device).arg(channels - 1);
}

}  // namespace bench
