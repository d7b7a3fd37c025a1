// The exported DaqCfgSampleClock: makes a task device-clocked.
#include "driver_state.h"
#include "tovanek_daq.h"

using tovanek::daq::DriverState;
using tovanek::daq::runTaskOperation;
using tovanek::daq::Task;

// This wrapper judges neither the rate nor the buffer length: both go unchanged to configureClock,
// whose status and failure text become the call's own.
extern "C" int32_t DaqCfgSampleClock(uint32_t task, double rate, uint64_t bufferSamplesPerChannel) {
    return runTaskOperation("DaqCfgSampleClock", task, [&](DriverState &, Task &opened, std::string &detail) {
        return opened.configureClock(rate, bufferSamplesPerChannel, detail);
    });
}
