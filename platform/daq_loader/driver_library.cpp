// Finds and opens the driver library relative to the program, and remembers why it could not when it cannot.
#include "driver_library.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace tovanek::platform {
namespace {

constexpr const char *kLibraryName = TOVANEK_DRIVER_SONAME;

struct LoaderState {
    DriverFunctions functions;
    bool loaded = false;
    std::string failure;
};

LoaderState &State() {
    static LoaderState state;
    return state;
}

std::string FolderOf(const std::string &executable) {
    const size_t slash = executable.find_last_of('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

// /proc/self/exe first; where /proc is not mounted (a bare chroot or container), the path the program
// was started by, which the kernel keeps for it.
std::string ExecutableFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length > 0) return FolderOf(std::string(path.data(), static_cast<size_t>(length)));
    const char *started = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
    if (!started) return {};
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(started, nullptr), std::free);
    return resolved ? FolderOf(resolved.get()) : std::string();
}

// Beside the program as in the build tree, then where the installation puts it relative to the program,
// so that any installation prefix works. Never a search by name: that could load another installation's
// driver, such as the one a system package put in /usr, instead of this program's own.
std::vector<std::string> CandidatePaths() {
    if (const char *chosen = std::getenv("TOVANEK_DAQ_LIBRARY"); chosen && *chosen) return {chosen};
    const std::filesystem::path folder = ExecutableFolder();
    if (folder.empty()) return {};
    const std::filesystem::path installed = folder / TOVANEK_LIBDIR_FROM_BINDIR / kLibraryName;
    return {(folder / kLibraryName).string(), installed.lexically_normal().string()};
}

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// dlerror() usually starts with the path, which the report already names.
std::string OpenFailure(const std::string &path) {
    const char *text = dlerror();
    std::string reason = text ? text : "unknown reason";
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    return reason;
}

template <typename Function>
bool Resolve(void *library, const char *name, Function &slot, std::string &failure) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    if (!slot) failure = std::string("it does not export ") + name;
    return slot != nullptr;
}

bool ResolveAll(void *library, DriverFunctions &f, std::string &failure) {
#define TOVANEK_RESOLVE(function, member) Resolve(library, #function, f.member, failure) &&
    return TOVANEK_DAQ_FUNCTIONS(TOVANEK_RESOLVE) true;
#undef TOVANEK_RESOLVE
}

bool TryPath(const std::string &path, LoaderState &state, std::string &reason) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        reason = OpenFailure(path);
    } else if (ResolveAll(library, state.functions, reason)) {
        return true;
    } else {
        dlclose(library);
    }
    return false;
}

void AddReason(std::string &reasons, const std::string &path, const std::string &reason) {
    reasons += (reasons.empty() ? "" : "; ") + path + ": " + reason;
}

}  // namespace

const DriverFunctions *LoadedDriver() {
    LoaderState &state = State();
    if (state.loaded) return &state.functions;
    // A library that is there but broken is the one to report; the places where none was are noise then.
    std::string brokenReasons, missingReasons;
    for (const std::string &path : CandidatePaths()) {
        std::string reason;
        if (TryPath(path, state, reason)) {
            state.loaded = true;
            return &state.functions;
        }
        AddReason(Exists(path) ? brokenReasons : missingReasons, path, reason);
    }
    if (brokenReasons.empty() && missingReasons.empty()) {
        missingReasons = "the program's own folder could not be found through /proc/self/exe";
    }
    const std::string &reasons = brokenReasons.empty() ? missingReasons : brokenReasons;
    state.failure = "The acquisition driver library could not be loaded (" + reasons +
                    "). The Tovanek acquisition driver (" + kLibraryName +
                    ") must be installed, beside the program or in the library folder of its installation, or "
                    "named by TOVANEK_DAQ_LIBRARY.";
    return nullptr;
}

const std::string &DriverLoadFailure() { return State().failure; }

}  // namespace tovanek::platform
