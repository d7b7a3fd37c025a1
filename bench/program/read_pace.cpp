// Reads the shim's stamps through the handle the loader already holds and turns them into gap figures.
#include "read_pace.h"

#include <dlfcn.h>

#include <cstdlib>

#include "pace_stamp.h"

namespace bench {

namespace {

struct ShimFunctions {
    decltype(&::PaceStampRestart) restart = nullptr;
    decltype(&::PaceStampsTaken) taken = nullptr;
};

// Opening the same file again yields the instance the loader opened, so the stamps are the program's.
ShimFunctions Shim() {
    void *library = dlopen(TOVANEK_PACE_STAMP_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return {};
    ShimFunctions shim{reinterpret_cast<decltype(&::PaceStampRestart)>(dlsym(library, "PaceStampRestart")),
                       reinterpret_cast<decltype(&::PaceStampsTaken)>(dlsym(library, "PaceStampsTaken"))};
    dlclose(library);
    return shim;
}

}  // namespace

void UseReadStampingDriver() { setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_PACE_STAMP_LIBRARY, 1); }

void RestartReadPace() {
    if (const ShimFunctions shim = Shim(); shim.restart) shim.restart();
}

ReadPace TakeReadPace() {
    const ShimFunctions shim = Shim();
    if (!shim.taken) return {};
    const int64_t *stamps = nullptr;
    uint64_t unstamped = 0;
    const size_t reads = shim.taken(&stamps, &unstamped);
    return PaceOf(stamps, reads, unstamped);
}

}  // namespace bench
