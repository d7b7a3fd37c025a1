// Opens a 2 GB binary recording (2 × 32 channels at 10 kS/s) in two charts as the window shows it, draws
// the whole file, then zooms and scrolls it frame by frame. Prints the time to open and draw, the frames
// per second, and the peak memory of this process.
//
// Usage: tovanek_review_bench [GB (2)] [folder (/tmp)]. The file is written once by a child process
// with the real writer, so the writer's queue never counts in this process's memory, and removed after.
// REVIEW_BENCH_FRAMES=1 prints every frame's span and time as well.
#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "chart/strip_chart.h"
#include "recording_writer.h"
#include "review/recording_review.h"
#include "ui.h"

using namespace tovanek;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kChannels = 32;
constexpr double kRateHz = 10000;
constexpr uint32_t kQueueScans = 262144;
// Bytes a scan of both groups takes on disk with its summaries, rounded up so that the pace below never
// counts a scan as written before it is.
constexpr double kBytesPerScan = 2 * kChannels * 8 * 1.05;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Scans are added no faster than the writer takes them, as a device would give them at its own pace.
int WriteRecording(const std::string &path, uint64_t scans) {
    recording::RecordingSetup setup;
    for (uint32_t channel = 0; channel < kChannels; ++channel) {
        setup.a.channels.push_back("Sim1/ai" + std::to_string(channel));
        setup.b.channels.push_back("Sim2/ai" + std::to_string(channel));
    }
    setup.a.rateHz = setup.b.rateHz = kRateHz;
    setup.a.minimum = setup.b.minimum = -10;
    setup.a.maximum = setup.b.maximum = 10;
    setup.queueScans = kQueueScans;
    setup.version = "bench";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    recording::MessageQueue messages;
    recording::RecordingWriter writer(fd, path, setup, std::chrono::system_clock::now(), messages);
    std::vector<double> a(kChannels), b(kChannels);
    for (uint64_t scan = 0; scan < scans; ++scan) {
        const double t = static_cast<double>(scan) / kRateHz;
        for (uint32_t channel = 0; channel < kChannels; ++channel) {
            a[channel] = 5 * std::sin(2 * M_PI * (0.2 + channel * 0.05) * t) + 0.01 * static_cast<double>(scan % 7);
            b[channel] = 3 * std::sin(2 * M_PI * (1 + channel) * t) + channel * 0.1;
        }
        while (static_cast<double>(scan) - writer.BytesWritten() / kBytesPerScan > kQueueScans * 0.75 && !writer.Failed())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        writer.Add(t, a.data(), kChannels, b.data(), kChannels);
    }
    writer.Finish("stopped");
    if (writer.Failed()) std::fprintf(stderr, "%s\n", writer.FailureMessage().c_str());
    return writer.Failed() ? 1 : 0;
}

bool MakeFile(const std::string &path, uint64_t scans) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) _exit(WriteRecording(path, scans));
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("wrote %s: %.2f GB, %llu scans per group (%.0f s at 10 kS/s), in %.1f s\n", path.c_str(),
                std::filesystem::file_size(path) / 1e9, static_cast<unsigned long long>(scans), scans / kRateHz, Seconds(start));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file's pages leave the page cache, so that opening reads from the disk as after a reboot.
void DropFromCache(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

void DrawBoth(const std::vector<chart::StripChart *> &charts) {
    for (chart::StripChart *chart : charts) chart->repaint();
}

// Zooms in by 0.8 per frame to a few hundred points, scrolls a tenth of the width per frame, and zooms
// out again, on both charts at once; one frame is both charts redrawn.
void MeasureFrames(const std::vector<chart::StripChart *> &charts) {
    std::vector<double> frameMs;
    const auto frame = [&](auto change) {
        const Clock::time_point start = Clock::now();
        for (chart::StripChart *chart : charts) change(chart->Viewport());
        DrawBoth(charts);
        frameMs.push_back(Seconds(start) * 1000);
        if (getenv("REVIEW_BENCH_FRAMES")) std::printf("frame %zu: %d points, %.2f ms\n", frameMs.size(), charts[0]->Viewport().Visible().points, frameMs.back());
    };
    const auto zoom = [](double factor) {
        return [factor](chart::ChartViewport &view) {
            const chart::VisibleSpan span = view.Visible();
            view.View().ZoomTime(view.Live(), factor, static_cast<double>(span.rightIndex - span.points / 2));
        };
    };
    for (int step = 0; step < 60; ++step) frame(zoom(0.8));
    for (int step = 0; step < 60; ++step)
        frame([](chart::ChartViewport &view) { view.View().ScrollBy(view.Live(), -view.Visible().points / 10.0); });
    for (int step = 0; step < 60; ++step) frame(zoom(1.25));
    // What a frame costs that reads nothing: both charts repainted as they are.
    const Clock::time_point still = Clock::now();
    for (int repeat = 0; repeat < 20; ++repeat) DrawBoth(charts);
    std::printf("a frame that reads nothing (both charts repainted unchanged): %.2f ms\n", Seconds(still) * 1000 / 20);
    double total = 0;
    for (double ms : frameMs) total += ms;
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("zoom and scroll: %zu frames, %.0f frames/s (median %.2f ms, 95th percentile %.2f ms, worst %.2f ms a frame)\n",
                frameMs.size(), 1000 * frameMs.size() / total, frameMs[frameMs.size() / 2], frameMs[frameMs.size() * 95 / 100],
                frameMs.back());
}

}  // namespace

int main(int argc, char *argv[]) {
    const double gigabytes = argc > 1 ? std::atof(argv[1]) : 2;
    const std::string folder = argc > 2 ? argv[2] : "/tmp";
    const std::string path = folder + "/tovanek-review-bench-" + std::to_string(getpid()) + ".tvk";
    const auto scans = static_cast<uint64_t>(gigabytes * 1e9 / (2 * kChannels * 8));
    if (!MakeFile(path, scans)) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (UiInit(0, argv, 0) == 0) return 1;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    std::vector<chart::StripChart *> charts;
    for (const char *group : {"A", "B"}) {
        charts.push_back(new chart::StripChart(&window));
        charts.back()->setGroup(group);
        layout->addWidget(charts.back());
    }
    auto *review = new ui::RecordingReview(window);
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    std::printf("before opening: peak RSS %.0f MB\n", PeakMegabytes());
    for (const char *cache : {"cold (file dropped from the page cache)", "warm"}) {
        if (cache[0] == 'c') DropFromCache(path);
        const Clock::time_point start = Clock::now();
        const bool opened = review->Open(QString::fromStdString(path));
        DrawBoth(charts);
        std::printf("open and draw the whole file, %s: %.3f s%s\n", cache, Seconds(start), opened ? "" : " (not opened)");
        review->Close();
    }
    review->Open(QString::fromStdString(path));
    DrawBoth(charts);
    MeasureFrames(charts);
    std::printf("peak RSS of this process: %.0f MB (plot images %d × %d each)\n", PeakMegabytes(),
                charts[0]->PlotImageSize().width(), charts[0]->PlotImageSize().height());
    std::filesystem::remove(path);
    return 0;
}
