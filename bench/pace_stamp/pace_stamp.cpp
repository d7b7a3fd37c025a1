// A driver shim for benchmarks: opens the real driver library, forwards every call to it, and stamps
// each read of the first task of a tick on the monotonic clock, as the driver would see the reads come.
#include "pace_stamp.h"

#include <dlfcn.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tovanek_daq.h"
#include "tovanek_daq_functions.h"

namespace {

// Two hours of 1 ms ticks; reads beyond it are counted, not stamped, so a tick never allocates.
constexpr size_t kCapacity = 2 * 3600 * 1000;

struct RealDriver {
#define TOVANEK_DRIVER_SLOT(function, member) decltype(&::function) member = nullptr;
    TOVANEK_DAQ_FUNCTIONS(TOVANEK_DRIVER_SLOT)
    TOVANEK_DAQ_DIAGNOSTIC_FUNCTIONS(TOVANEK_DRIVER_SLOT)
#undef TOVANEK_DRIVER_SLOT
};

template <typename Function>
void Resolve(void *library, const char *name, Function &slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    if (slot) return;
    std::fprintf(stderr, "pace stamp: the driver at %s does not export %s\n", TOVANEK_REAL_DRIVER, name);
    std::abort();
}

// A benchmark without its driver measures nothing, so a missing one ends it at once.
RealDriver LoadRealDriver() {
    void *library = dlopen(TOVANEK_REAL_DRIVER, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "pace stamp: %s\n", dlerror());
        std::abort();
    }
    RealDriver driver;
#define TOVANEK_RESOLVE(function, member) Resolve(library, #function, driver.member);
    TOVANEK_DAQ_FUNCTIONS(TOVANEK_RESOLVE)
    TOVANEK_DAQ_DIAGNOSTIC_FUNCTIONS(TOVANEK_RESOLVE)
#undef TOVANEK_RESOLVE
    return driver;
}

const RealDriver &Real() {
    static const RealDriver driver = LoadRealDriver();
    return driver;
}

// The first task is the one created while no other was open: the program creates group A's task
// first after clearing both, and reads it first in every tick.
struct Stamps {
    std::array<int64_t, kCapacity> nanoseconds{};
    std::atomic<size_t> count{0};
    std::atomic<uint64_t> unstamped{0};
    std::atomic<uint32_t> firstTask{0};
};

// Static and trivially destroyed, so the array is in place before the first read and after the last.
Stamps stamps;

Stamps &State() { return stamps; }

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Stamp(uint32_t task) {
    const int64_t now = MonotonicNanoseconds();
    Stamps &state = State();
    if (task != state.firstTask.load(std::memory_order_relaxed)) return;
    const size_t index = state.count.load(std::memory_order_relaxed);
    if (index >= kCapacity) {
        state.unstamped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    state.nanoseconds[index] = now;
    state.count.store(index + 1, std::memory_order_release);
}

uint32_t OpenTasks() {
    uint32_t count = 0;
    Real().getOpenTaskCount(&count);
    return count;
}

}  // namespace

extern "C" {

void PaceStampRestart() {
    State().unstamped.store(0, std::memory_order_relaxed);
    State().count.store(0, std::memory_order_release);
}

size_t PaceStampsTaken(const int64_t **stamps, uint64_t *unstamped) {
    if (stamps) *stamps = State().nanoseconds.data();
    if (unstamped) *unstamped = State().unstamped.load(std::memory_order_relaxed);
    return State().count.load(std::memory_order_acquire);
}

int32_t DaqCreateTask(const char *taskName, uint32_t *task) {
    const bool first = OpenTasks() == 0;
    const int32_t status = Real().createTask(taskName, task);
    if (status >= 0 && first && task) State().firstTask.store(*task, std::memory_order_relaxed);
    return status;
}

int32_t DaqAddVoltageChannels(uint32_t task, const char *physicalChannels, const char *nameToAssign,
                              int32_t terminalConfig, double minVal, double maxVal, int32_t units,
                              const char *customScaleName) {
    return Real().addVoltageChannels(task, physicalChannels, nameToAssign, terminalConfig, minVal, maxVal, units,
                                     customScaleName);
}

int32_t DaqGetTaskAttribute(uint32_t task, int32_t attribute, void *value) {
    return Real().getTaskAttribute(task, attribute, value);
}

int32_t DaqStartTask(uint32_t task) { return Real().startTask(task); }

// Stamped on entry: the moment the read is asked for is the moment the sample is taken.
int32_t DaqReadAnalog(uint32_t task, int32_t samplesPerChannel, double timeoutSeconds, int32_t fillMode,
                      double *readArray, uint32_t arraySizeInSamples, int32_t *samplesPerChannelRead,
                      uint32_t *reserved) {
    Stamp(task);
    return Real().readAnalog(task, samplesPerChannel, timeoutSeconds, fillMode, readArray, arraySizeInSamples,
                             samplesPerChannelRead, reserved);
}

int32_t DaqStopTask(uint32_t task) { return Real().stopTask(task); }

int32_t DaqClearTask(uint32_t task) { return Real().clearTask(task); }

int32_t DaqGetErrorText(char *buffer, uint32_t bufferSize) { return Real().getErrorText(buffer, bufferSize); }

int32_t DaqGetPhysicalChannels(char *buffer, uint32_t bufferSize) {
    return Real().getPhysicalChannels(buffer, bufferSize);
}

int32_t DaqGetOpenTaskCount(uint32_t *count) { return Real().getOpenTaskCount(count); }

int32_t DaqExpandChannelList(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    return Real().expandChannelList(physicalChannels, buffer, bufferSize);
}

int32_t DaqGetTaskChannelNames(uint32_t task, char *buffer, uint32_t bufferSize) {
    return Real().getTaskChannelNames(task, buffer, bufferSize);
}

int32_t DaqGetConnectingMachines(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    return Real().getConnectingMachines(physicalChannels, buffer, bufferSize);
}
int32_t DaqGetMachineStates(char *buffer, uint32_t bufferSize) { return Real().getMachineStates(buffer, bufferSize); }

int32_t DaqCfgSampleClock(uint32_t task, double rate, uint64_t bufferSamplesPerChannel) {
    return Real().cfgSampleClock(task, rate, bufferSamplesPerChannel);
}
}
