// One single-scan read of a simulated device, through the program's own path to the driver.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "daq.h"

namespace {

void BM_DriverRead(benchmark::State &state) {
    const auto channels = static_cast<uint32_t>(state.range(0));
    uint32_t task = 0;
    // The range includes both ends, so its last number is one below the count: 8 channels give
    // Sim1/ai0:7, and 1 gives Sim1/ai0:0.
    const std::string list = "Sim1/ai0:" + std::to_string(channels - 1);
    if (DaqCreateTask("", &task) < 0 ||
        DaqAddVoltageChannels(task, list.c_str(), "", DAQ_VAL_CFG_DEFAULT, -10, 10, DAQ_VAL_VOLTS, nullptr) < 0 ||
        DaqStartTask(task) < 0) {
        DaqClearTask(task);
        return state.SkipWithError("could not set up a task on Sim1");
    }
    // Holds one sample per channel, allocated before the loop so that only the reads are timed.
    std::vector<double> scan(channels);
    int32_t samplesRead = 0;
    for (auto _ : state) {
        if (DaqReadAnalog(task, 1, 10.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, scan.data(), channels, &samplesRead, nullptr) < 0) {
            // SkipWithError does not leave the loop; the break does, and the task is still stopped
            // and cleared below.
            state.SkipWithError("a read failed");
            break;
        }
        benchmark::DoNotOptimize(scan.data());
    }
    // An item is one channel's sample: 100 reads of 32 channels count as 3200.
    state.SetItemsProcessed(state.iterations() * channels);
    DaqStopTask(task);
    DaqClearTask(task);
}
BENCHMARK(BM_DriverRead)->ArgName("channels")->Arg(1)->Arg(8)->Arg(32);

}  // namespace
