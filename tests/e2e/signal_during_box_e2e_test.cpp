// Ctrl+C or SIGTERM while a "DAQ Error" box is open: the box goes away and the program ends through its
// close path, the acquisition stopped, with status 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <string>

#include "control_catalogue.h"
#include "program_session.h"
#include "ui.h"

int TovanekMain(int argc, char *argv[]);

namespace {

const char *kBenchWithAFlakyDevice = R"(
[[sim]]
name = "Sim2"
[[sim]]
name = "Flaky"
channels = 2
[sim.faults]
fail_read = 3
)";

// Sends the signal once a box is up; a box still open long after that is dismissed, so that a fault
// shows as a failed expectation instead of a hung test.
struct BoxWatch {
    explicit BoxWatch(int signalToSend) : signalNumber(signalToSend) {}
    int signalNumber;
    std::string title;
    bool boxOutlivedSignal = false;
    QElapsedTimer sinceSignal;

    void Check() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (!sinceSignal.isValid()) {
            title = box->windowTitle().toStdString();
            sinceSignal.start();
            std::raise(signalNumber);
        } else if (sinceSignal.elapsed() > 2000) {
            boxOutlivedSignal = true;
            box->done(QMessageBox::Ok);
        }
    }
};

class SignalDuringBox : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringBox, ClosesTheBoxAndEndsThroughTheClosePathWithZero) {
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    UseDriverConfiguration(kBenchWithAFlakyDevice);
    static char name[] = "tovanek";
    static char *argv[] = {name, nullptr};
    ASSERT_NE(UiInit(0, argv, 0), 0);

    BoxWatch watch(GetParam());
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { watch.Check(); });
    watcher.start(5);
    ProgramSession program;
    QTimer::singleShot(0, [&] {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetText(PANEL_CHANNEL_A, "Flaky/ai0:1");
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        program.Press(PANEL_START);
    });
    const int status = TovanekMain(1, argv);

    EXPECT_EQ(watch.title, "DAQ Error");
    EXPECT_FALSE(watch.boxOutlivedSignal) << "the box held the signal up until it was dismissed";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringBox, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto &info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

}  // namespace
