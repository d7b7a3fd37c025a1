// The recording writer on its own: scans of 2 × 256 channels encoded as CSV or binary and written, to a
// file or /dev/null.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "recording_writer.h"

using namespace tovanek::recording;

namespace {

// Channels in each of the two groups, so one scan carries 2 × 256 = 512 samples.
constexpr uint32_t kChannels = 256;
constexpr uint32_t kScansPerRun = 4096;

RecordingSetup wideSetup(RecordingFormat format = RecordingFormat::Csv) {
    RecordingSetup setup;
    setup.format = format;
    for (uint32_t i = 0; i < kChannels; ++i) {
        setup.a.channels.push_back("Big1/ai" + std::to_string(i));
        setup.b.channels.push_back("Big2/ai" + std::to_string(i));
    }
    // One scan per millisecond in both groups, which the 0.001 s step between the timestamps in
    // BM_WriterRows agrees with.
    setup.a.intervalMs = setup.b.intervalMs = 1;
    setup.queueScans = kScansPerRun;  // every scan of a run fits, so the writer alone sets the pace
    return setup;
}

// Each run queues kScansPerRun scans and times until the writer has written and synced them all.
void BM_WriterRows(benchmark::State &state) {
    const bool toFile = state.range(0) == 1;
    const bool binary = state.range(1) == 1;
    const RecordingSetup setup = wideSetup(binary ? RecordingFormat::Binary : RecordingFormat::Csv);
    std::vector<double> a(kChannels), b(kChannels);
    for (uint32_t i = 0; i < kChannels; ++i) {
        // The fractions give most channels a long run of digits and both signs, so CSV formatting
        // works on more than short round numbers. Channel 0 is the exception in group a: sin(0)
        // makes it exactly 0, while b[0] is 4.32109876.
        a[i] = std::sin(i * 0.1) * 9.87654321;
        b[i] = std::cos(i * 0.1) * 4.32109876;
    }
    const std::string path = (std::filesystem::current_path() / (binary ? "writer_bench.tvk" : "writer_bench.csv")).string();
    uint64_t bytes = 0;
    for (auto _ : state) {
        // O_EXCL below makes open fail if the path exists, so the file of the previous iteration
        // has to go first. Removing a path that is not there is no error, which covers the first
        // iteration and the /dev/null runs.
        std::filesystem::remove(path);
        const int fd = toFile ? open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644) : open("/dev/null", O_WRONLY);
        MessageQueue messages;
        RecordingWriter writer(fd, path, setup, std::chrono::system_clock::now(), messages);
        for (uint32_t scan = 0; scan < kScansPerRun; ++scan) writer.Add(scan * 0.001, a.data(), kChannels, b.data(), kChannels);
        // Finish comes before the outcome is read: a failure or a byte count taken earlier could
        // miss scans still in the queue.
        writer.Finish("stopped");
        if (writer.Failed()) state.SkipWithError(writer.FailureMessage().c_str());
        // Each iteration has a writer of its own, so the bytes are summed here for the rate over
        // the whole run.
        bytes += writer.BytesWritten();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScansPerRun);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Items count scans, this counts single values: 4096 scans × 512 samples = 2,097,152 per
    // iteration, divided by the elapsed time.
    state.counters["samples"] = benchmark::Counter(static_cast<double>(state.iterations()) * kScansPerRun * 2 * kChannels,
                                                   benchmark::Counter::kIsRate);
    state.SetLabel(std::string(binary ? "binary" : "CSV") + (toFile ? " to a file in the working folder" : " to /dev/null"));
}
// The product gives four runs, with "file" read as range(0) and "binary" as range(1). Real time is
// needed because the default, the CPU time of the benchmark thread, would leave out the time it
// spends waiting for the disk.
BENCHMARK(BM_WriterRows)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"file", "binary"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What a tick pays: copying one scan into a queue slot.
void BM_WriterAdd(benchmark::State &state) {
    const RecordingSetup setup = wideSetup();
    const std::vector<double> a(kChannels, 1.5), b(kChannels, -2.5);
    const int fd = open("/dev/null", O_WRONLY);
    MessageQueue messages;
    RecordingWriter writer(fd, "/dev/null", setup, std::chrono::system_clock::now(), messages);
    for (auto _ : state) writer.Add(0.001, a.data(), kChannels, b.data(), kChannels);
    // Outside the timed loop, so that draining the queue is not charged to Add.
    writer.Finish("stopped");
    state.SetLabel(writer.Failed() ? "queue overflowed: later adds were dropped" : "every add queued");
}
// The count is fixed to the number of queue slots: even if nothing were drained meanwhile, 4096
// adds fit. Left to choose for itself, the library could run far more iterations than the queue
// holds.
BENCHMARK(BM_WriterAdd)->Iterations(kScansPerRun);

}  // namespace

BENCHMARK_MAIN();
