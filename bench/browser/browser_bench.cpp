// The channel browser on four simulated devices of 500 channels: opening it (first paint included) and
// narrowing it with the filter, with accessibility active and every event read as a bridge to the bus
// reads it, so that the item views' accessibility code runs as under a screen reader.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "daq.h"
#include "selector/channel_browser.h"
#include "selector/choices_source.h"

using tovanek::ui::ChannelBrowser;
using tovanek::ui::ChoicesSource;
using tovanek::ui::MachineState;

namespace {

const UiTextChoicesSource kChannels{DaqGetPhysicalChannels, DaqExpandChannelList, nullptr, DaqGetMachineStates};

void ReadLikeABridge(QAccessibleEvent *event) {
    if (QAccessibleInterface *about = event->accessibleInterface()) (void)about->text(QAccessible::Name);
}

ChannelBrowser::Lister ListerOf(ChoicesSource &source) {
    return [&source](QStringList &choices, QList<MachineState> &machines) {
        if (source.Refresh() != 0) return false;
        choices = source.Choices();
        machines = source.Machines();
        return true;
    };
}

// Everything from the button's click to the browser's first paint, as the operator waits for it.
void BM_BrowserOpen(benchmark::State &state) {
    ChoicesSource source(kChannels);
    for (auto _ : state) {
        ChannelBrowser browser(ListerOf(source), true, nullptr);
        browser.Pick(source.NamedIn(QStringLiteral("Rack1/ai0:7, Rack3/ai100")));
        browser.MarkUsedBy(QStringLiteral("Group B channels"), source.NamedIn(QStringLiteral("Rack2/ai0:499")));
        browser.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(browser.Picked().size());
    }
}
BENCHMARK(BM_BrowserOpen)->Unit(benchmark::kMillisecond);

// One typed filter and the repaint it causes, from the whole tree to the filter and back.
void BM_BrowserFilter(benchmark::State &state, const char *typed) {
    ChoicesSource source(kChannels);
    ChannelBrowser browser(ListerOf(source), true, nullptr);
    browser.show();
    QApplication::processEvents();
    auto *filter = browser.findChild<QLineEdit *>();
    for (auto _ : state) {
        filter->setText(QString::fromLatin1(typed));
        QApplication::processEvents();
        state.PauseTiming();
        filter->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_BrowserFilter, ai1, "ai1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BrowserFilter, rack3, "rack3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BrowserFilter, one_channel, "Rack4/ai499")->Unit(benchmark::kMillisecond);

bool UseFourDevicesOf500(const QTemporaryDir &folder) {
    const std::string path = folder.filePath("daq.toml").toStdString();
    std::ofstream toml(path);
    for (int device = 1; device <= 4; ++device) toml << "[[sim]]\nname = \"Rack" << device << "\"\nchannels = 500\n";
    setenv("TOVANEK_DAQ_CONFIG", path.c_str(), 1);
    setenv("TOVANEK_DAQ_IIO", "0", 0);
    return toml.good();
}

}  // namespace

int main(int argc, char *argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const QTemporaryDir config;
    if (!config.isValid() || !UseFourDevicesOf500(config) || DaqGetPhysicalChannels(nullptr, 0) <= 0) {
        std::fprintf(stderr, "%s: the driver could not be loaded or configured\n", argv[0]);
        return 1;
    }
    QAccessible::installUpdateHandler(ReadLikeABridge);
    QAccessible::setActive(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
