// Device-clocked reads of an IIO device through real libiio buffers, from the driver library, with a
// feeder thread filling the fake device's FIFO at the device's rate; on this machine or through iiod.
//
// Usage (inside tests/iio/run_in_fake_sysfs.sh --device-nodes):
//   tovanek_iio_stream_bench [local|iiod] [channels (4)] [rate per channel (250000)] [seconds (10)]
// Prints the samples fed, acquired and delivered, the aggregate rate (delivered over the time until
// the last of them was read), how far the feeder fell behind, the process's CPU time per second and
// the failed reads.
#include <sys/resource.h>

#include <array>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_buffer.h"
#include "fake_sysfs.h"
#include "iiod_process.h"
#include "tovanek_daq.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using tovanek::daq::test::DeviceNode;

constexpr const char *kDeviceId = "iio:device0";
constexpr const char *kSampleType = "le:s12/16>>4";

struct Settings {
    bool throughIiod = false;
    int channels = 4;
    double rate = 250000.0;
    double seconds = 10.0;
};

Settings parse(int argc, char **argv) {
    Settings settings;
    if (argc > 1) settings.throughIiod = std::string(argv[1]) == "iiod";
    if (argc > 2) settings.channels = std::atoi(argv[2]);
    if (argc > 3) settings.rate = std::atof(argv[3]);
    if (argc > 4) settings.seconds = std::atof(argv[4]);
    return settings;
}

std::string latestError() {
    std::array<char, 1024> text{};
    DaqGetErrorText(text.data(), text.size());
    return text.data();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One scan's bytes as the kernel would write them, repeated for a millisecond's worth of writes.
std::vector<uint8_t> scanBytes(int channels, uint64_t scans) {
    std::vector<uint8_t> bytes;
    for (uint64_t scan = 0; scan < scans; ++scan) {
        for (int channel = 0; channel < channels; ++channel) {
            tovanek::daq::test::appendSample(kSampleType, int64_t((scan + uint64_t(channel)) % 4096) - 2048, bytes);
        }
    }
    return bytes;
}

// The driver refills 10 ms of scans at a time and a refill returns whole blocks only, so the feeder
// ends on a block's end: a partial block would wait in the FIFO for the rest of its scans.
uint64_t blockEnd(uint64_t scans, double rate) {
    const auto block = std::max<uint64_t>(1, uint64_t(std::llround(rate * 0.01)));
    return (scans + block - 1) / block * block;
}

// Writes scans into the FIFO as the device's clock makes them, until told to stop.
// The FIFO pushes back when the reader falls behind, which a real converter cannot: the longest the
// feeder waited on a full FIFO (`heldBackMs`) says whether the reader kept up; how far it fell behind
// its clock (`lagMs`) also counts its own waits for a core.
void feed(DeviceNode &node, const Settings &settings, BenchClock::time_point started, std::atomic<bool> &stop,
          std::atomic<uint64_t> &fed, std::atomic<double> &lagMs, std::atomic<double> &heldBackMs) {
    const size_t scanSize = size_t(settings.channels) * 2;
    const std::vector<uint8_t> block = scanBytes(settings.channels, 4096);
    uint64_t written = 0;
    for (bool last = false; !last;) {
        last = stop.load();
        const double elapsed = std::chrono::duration<double>(BenchClock::now() - started).count();
        const uint64_t due = last ? blockEnd(written, settings.rate) : uint64_t(elapsed * settings.rate);
        if (!last) {
            lagMs.store(std::max(lagMs.load(), 1000.0 * double(due - std::min(due, written)) / settings.rate));
        }
        while (written < due) {
            const uint64_t scans = std::min<uint64_t>(due - written, 4096);
            const auto writing = BenchClock::now();
            if (!node.write(std::vector<uint8_t>(block.begin(), block.begin() + long(scans * scanSize)))) {
                std::fprintf(stderr, "writing the FIFO failed\n");
                return;
            }
            const double waited = std::chrono::duration<double, std::milli>(BenchClock::now() - writing).count();
            heldBackMs.store(std::max(heldBackMs.load(), waited));
            written += scans;
            fed.store(written);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

std::string writeConfig(bool throughIiod) {
    const std::string path = "/tmp/tovanek-iio-stream-bench.toml";
    std::ofstream(path) << (throughIiod ? "[iio]\nlocal = false\n[[iio.remote]]\nname = \"bench\"\nuri = \"ip:127.0.0.1\"\n"
                                        : "[iio]\nlocal = true\n");
    return path;
}

struct Run {
    uint64_t delivered = 0;
    uint64_t failedReads = 0;
    std::string firstFailure;
};

void readAvailable(uint32_t task, std::vector<double> &values, Run &run) {
    int32_t read = 0;
    if (DaqReadAnalog(task, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values.data(),
                      uint32_t(values.size()), &read, nullptr) < 0) {
        if (run.failedReads++ == 0) run.firstFailure = latestError();
        return;
    }
    run.delivered += uint64_t(read);
}

}  // namespace

int main(int argc, char **argv) {
    const Settings settings = parse(argc, argv);
    if (std::getenv("TOVANEK_FAKE_DEV") == nullptr) {
        std::fprintf(stderr, "run inside tests/iio/run_in_fake_sysfs.sh --device-nodes\n");
        return 77;
    }
    tovanek::daq::test::FakeSysfs::clear();
    tovanek::daq::test::addStreamingDevice({kDeviceId, settings.channels, kSampleType, 2.0, true});
    DeviceNode node(kDeviceId);
    tovanek::daq::test::IiodProcess iiod;
    std::string error;
    if (settings.throughIiod && !iiod.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    setenv("TOVANEK_DAQ_CONFIG", writeConfig(settings.throughIiod).c_str(), 1);
    setenv("TOVANEK_DAQ_IIO_PLUGIN", TOVANEK_IIO_PLUGIN_PATH, 1);

    const std::string channels = std::string(settings.throughIiod ? "bench.adc" : "adc") + "/ai0:" +
                                 std::to_string(settings.channels - 1);
    uint32_t task = 0;
    // A remote machine is reached in the background: its device appears a moment after the first call.
    for (int attempt = 0; attempt < 50; ++attempt) {
        DaqClearTask(task);
        DaqCreateTask("bench", &task);
        if (DaqAddVoltageChannels(task, channels.c_str(), "", DAQ_VAL_CFG_DEFAULT, -4, 4, DAQ_VAL_VOLTS, nullptr) == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<double> values(size_t(settings.rate) * size_t(settings.channels));
    if (DaqCfgSampleClock(task, settings.rate, uint64_t(settings.rate)) < 0 || DaqStartTask(task) < 0) {
        std::fprintf(stderr, "cannot start: %s\n", latestError().c_str());
        return 1;
    }
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> fed{0};
    std::atomic<double> lagMs{0.0};
    std::atomic<double> heldBackMs{0.0};
    Run run;
    const double cpuBefore = cpuSeconds();
    const auto started = BenchClock::now();
    std::thread feeder(feed, std::ref(node), std::cref(settings), started, std::ref(stop), std::ref(fed),
                       std::ref(lagMs), std::ref(heldBackMs));
    const auto end = started + std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(settings.seconds));
    for (auto tick = started; BenchClock::now() < end;) {
        readAvailable(task, values, run);
        tick += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(tick);
    }
    stop.store(true);
    feeder.join();
    // What was fed before the stop still arrives: read it all before counting.
    const auto drainUntil = BenchClock::now() + std::chrono::seconds(3);
    while (run.delivered < fed.load() && run.failedReads == 0 && BenchClock::now() < drainUntil) {
        readAvailable(task, values, run);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double elapsed = std::chrono::duration<double>(BenchClock::now() - started).count();
    const double cpu = cpuSeconds() - cpuBefore;
    uint64_t acquired = 0;
    double rate = 0.0;
    DaqGetTaskAttribute(task, DAQ_ATTR_SAMPLES_ACQUIRED, &acquired);
    DaqGetTaskAttribute(task, DAQ_ATTR_SAMPLE_RATE, &rate);
    DaqClearTask(task);

    const double aggregate = double(run.delivered) * settings.channels / elapsed;
    std::printf("%s: %d channels x %.0f S/s (%.3f MS/s asked) for %.1f s\n",
                settings.throughIiod ? "through iiod on loopback" : "this machine", settings.channels, rate,
                rate * settings.channels / 1e6, elapsed);
    std::printf("scans fed %llu, acquired %llu, delivered %llu, lost %lld\n", (unsigned long long)fed.load(),
                (unsigned long long)acquired, (unsigned long long)run.delivered,
                (long long)fed.load() - (long long)run.delivered);
    std::printf("delivered %.3f MS/s in all; feeder held back by a full FIFO at most %.1f ms, behind its clock at "
                "most %.1f ms; this process %.2f cores (feeder included); failed reads %llu%s%s\n",
                aggregate / 1e6, heldBackMs.load(), lagMs.load(), cpu / elapsed, (unsigned long long)run.failedReads,
                run.failedReads > 0 ? ", first: " : "", run.firstFailure.c_str());
    return run.failedReads == 0 && run.delivered == fed.load() ? 0 : 1;
}
