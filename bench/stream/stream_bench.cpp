// Device-clocked reads of simulated devices, straight from the driver library.
//
// The driver runs on a configuration of its own: two devices of 16 channels, Bench1 and Bench2,
// whose aggregate limit is raised to 1 GS/s so that the driver's own cost, not the limit, sets the ceiling.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tovanek_daq.h"

namespace {

constexpr uint32_t kChannels = 16;

const char *const kConfig = R"([[sim]]
name = "Bench1"
channels = 16
frequency = 50
max_aggregate_rate = 1e9
[[sim]]
name = "Bench2"
channels = 16
frequency = 70
max_aggregate_rate = 1e9
)";

std::string writeConfig() {
    char path[] = "/tmp/tovanek-stream-bench-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        return "";
    }
    FILE *stream = fdopen(file, "w");
    std::fputs(kConfig, stream);
    std::fclose(stream);
    return path;
}

// A started device-clocked task of the device's 16 channels, or 0.
uint32_t startClocked(const char *device, double rate, uint64_t buffer) {
    uint32_t task = 0;
    const std::string list = std::string(device) + "/ai0:15";
    if (DaqCreateTask("", &task) < 0 ||
        DaqAddVoltageChannels(task, list.c_str(), "", DAQ_VAL_CFG_DEFAULT, -10, 10, DAQ_VAL_VOLTS, nullptr) < 0 ||
        DaqCfgSampleClock(task, rate, buffer) < 0 || DaqStartTask(task) < 0) {
        DaqClearTask(task);
        return 0;
    }
    return task;
}

void reportFirstFailure(benchmark::State &state, int64_t failuresBefore) {
    if (failuresBefore == 0) {
        std::vector<char> text(static_cast<size_t>(DaqGetErrorText(nullptr, 0)));
        DaqGetErrorText(text.data(), static_cast<uint32_t>(text.size()));
        state.SetLabel(text.data());
    }
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One read of `block` samples per channel (16 channels at 1 MS/s) that finds them all there: the
// restart and the wait for them are left out of the timing, so the time is the driver's computing
// and copying alone. items_per_second is samples delivered per second of one core.
void BM_ClockedReadCost(benchmark::State &state) {
    const auto block = static_cast<int32_t>(state.range(0));
    constexpr double kRate = 1e6;
    const uint32_t task = startClocked("Bench1", kRate, 1000000);
    if (task == 0) {
        return state.SkipWithError("could not start a clocked task on Bench1");
    }
    std::vector<double> values(size_t(block) * kChannels);
    int32_t samplesRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DaqStopTask(task);
        DaqStartTask(task);
        std::this_thread::sleep_for(std::chrono::duration<double>(block / kRate + 1e-4));
        state.ResumeTiming();
        if (DaqReadAnalog(task, block, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values.data(),
                          static_cast<uint32_t>(values.size()), &samplesRead, nullptr) < 0) {
            reportFirstFailure(state, 0);
            state.SkipWithError("a read failed");
            break;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * block * kChannels);
    DaqClearTask(task);
}
BENCHMARK(BM_ClockedReadCost)->ArgName("samples_per_channel")->Arg(100)->Arg(1000)->Arg(10000);

// Two tasks of 16 channels at `rate` each, read all-available every millisecond for two seconds.
// Reports what arrived per second in all, the lost samples (a failed read) and the process's CPU
// time per second of wall time (1.0 = one core).
void BM_TwoTasksEveryMillisecond(benchmark::State &state) {
    const auto rate = static_cast<double>(state.range(0));
    const auto buffer = static_cast<uint64_t>(rate);  // one second
    const uint32_t tasks[2] = {startClocked("Bench1", rate, buffer), startClocked("Bench2", rate, buffer)};
    if (tasks[0] == 0 || tasks[1] == 0) {
        return state.SkipWithError("could not start two clocked tasks");
    }
    std::vector<double> values(static_cast<size_t>(rate * 0.05) * kChannels + kChannels);
    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    auto tick = wallBefore;
    double delivered = 0.0;
    int64_t failures = 0;
    for (auto _ : state) {
        tick += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(tick);
        for (uint32_t task : tasks) {
            int32_t samplesRead = 0;
            if (DaqReadAnalog(task, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values.data(),
                              static_cast<uint32_t>(values.size()), &samplesRead, nullptr) < 0) {
                reportFirstFailure(state, failures++);
                continue;
            }
            delivered += static_cast<double>(samplesRead) * kChannels;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["aggregate_S_per_s"] = delivered / wall;
    state.counters["cpu_cores"] = (processCpuSeconds() - cpuBefore) / wall;
    state.counters["failed_reads"] = static_cast<double>(failures);
    for (uint32_t task : tasks) {
        DaqClearTask(task);
    }
}
BENCHMARK(BM_TwoTasksEveryMillisecond)
    ->ArgName("rate_per_channel")
    ->Arg(100000)
    ->Arg(312500)
    ->Arg(1000000)
    ->Arg(3125000)
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    const std::string config = writeConfig();
    setenv("TOVANEK_DAQ_CONFIG", config.c_str(), 1);
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(config.c_str());
    return 0;
}
