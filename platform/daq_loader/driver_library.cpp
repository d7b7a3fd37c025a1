// Finds and opens libtovanek-daq.so, and remembers why it could not when it cannot.
#include "driver_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tovanek::platform {
namespace {

constexpr const char *kLibraryName = "libtovanek-daq.so";

struct LoaderState {
    DriverFunctions functions;
    bool loaded = false;
    std::string failure;
};

LoaderState &State() {
    static LoaderState state;
    return state;
}

std::string ExecutableFolder() {
    std::vector<char> path(4096);
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    std::string executable(path.data(), static_cast<size_t>(length));
    return executable.substr(0, executable.find_last_of('/'));
}

std::vector<std::string> CandidatePaths() {
    if (const char *chosen = std::getenv("TOVANEK_DAQ_LIBRARY"); chosen && *chosen) return {chosen};
    std::vector<std::string> paths;
    if (std::string folder = ExecutableFolder(); !folder.empty()) paths.push_back(folder + "/" + kLibraryName);
    paths.push_back(std::string(TOVANEK_LIBRARY_DIR) + "/" + kLibraryName);
    return paths;
}

template <typename Function>
bool Resolve(void *library, const char *name, Function &slot, std::string &failure) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    if (!slot) failure = std::string("it does not export ") + name;
    return slot != nullptr;
}

bool ResolveAll(void *library, DriverFunctions &f, std::string &failure) {
    return Resolve(library, "DaqCreateTask", f.createTask, failure) &&
           Resolve(library, "DaqAddVoltageChannels", f.addVoltageChannels, failure) &&
           Resolve(library, "DaqGetTaskAttribute", f.getTaskAttribute, failure) &&
           Resolve(library, "DaqStartTask", f.startTask, failure) &&
           Resolve(library, "DaqReadAnalog", f.readAnalog, failure) &&
           Resolve(library, "DaqStopTask", f.stopTask, failure) &&
           Resolve(library, "DaqClearTask", f.clearTask, failure) &&
           Resolve(library, "DaqGetErrorText", f.getErrorText, failure) &&
           Resolve(library, "DaqGetPhysicalChannels", f.getPhysicalChannels, failure) &&
           Resolve(library, "DaqExpandChannelList", f.expandChannelList, failure) &&
           Resolve(library, "DaqGetTaskChannelNames", f.getTaskChannelNames, failure);
}

bool TryPath(const std::string &path, LoaderState &state, std::string &reasons) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string reason;
    if (!library) {
        const char *text = dlerror();
        reason = text ? text : "unknown reason";
    } else if (ResolveAll(library, state.functions, reason)) {
        return true;
    } else {
        dlclose(library);
    }
    reasons += (reasons.empty() ? "" : "; ") + path + ": " + reason;
    return false;
}

}  // namespace

const DriverFunctions *LoadedDriver() {
    LoaderState &state = State();
    if (state.loaded) return &state.functions;
    std::string reasons;
    for (const std::string &path : CandidatePaths()) {
        if (TryPath(path, state, reasons)) {
            state.loaded = true;
            return &state.functions;
        }
    }
    state.failure = "The acquisition driver library could not be loaded (" + reasons +
                    "). The Tovanek acquisition driver (" + kLibraryName +
                    ") must be installed, beside the program or in the library folder, or named by "
                    "TOVANEK_DAQ_LIBRARY.";
    return nullptr;
}

const std::string &DriverLoadFailure() { return State().failure; }

}  // namespace tovanek::platform
