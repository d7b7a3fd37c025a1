// A recording that fails while the window acquires: the operator is told without being stopped, and the
// charts and readouts go on; and a file's "started" line, with its row times, gives each row's clock time.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "chart/strip_chart.h"
#include "csv_file.h"
#include "private_mount.h"
#include "program_session.h"
#include "window_recording.h"

namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

// A notice is the one message box that nobody has to answer before the program goes on.
QMessageBox *ShownNotice() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && !box->isModal()) return box;
    }
    return nullptr;
}

tovanek::chart::TraceSummary Readout(int chart) {
    return tovanek::ui::FindControlAs<tovanek::chart::StripChart>(acquisitionState.panelHandle, chart)->Readout(0);
}

bool RecordSwitchedOn() {
    return tovanek::ui::FindControlAs<QAbstractButton>(acquisitionState.panelHandle, PANEL_RECORD)->isChecked();
}

enum class Fault { UnwritableFolder, FileDeleted, FileTruncated, DiskFull };

struct RecordingFault {
    const char *name;
    Fault fault;
    const char *says;  // in the notice and the status line alike
};

void PrintTo(const RecordingFault &fault, std::ostream *out) { *out << fault.name; }

class RecordingFaults : public WindowRecording, public ::testing::WithParamInterface<RecordingFault> {
protected:
    // Two groups of eight channels every 5 ms: a 64 KiB disk fills within seconds.
    static void AcquireWideAndFast(ProgramSession &program) {
        program.SetText(PANEL_CHANNEL_A, "Sim1/ai0:7");
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0:7");
        program.SetNumber(PANEL_INTERVAL_A, 5);
        program.SetNumber(PANEL_INTERVAL_B, 5);
    }

    // Spoils the file once rows have reached it, as another program would.
    void SpoilTheFile(ProgramSession &program, Fault fault) {
        ASSERT_TRUE(program.WaitFor([&] {
            const std::vector<std::string> files = Files();
            return files.size() == 1 && std::filesystem::file_size(files[0]) > 1000;
        }));
        if (fault == Fault::FileDeleted) std::filesystem::remove(Files()[0]);
        if (fault == Fault::FileTruncated) std::filesystem::resize_file(Files()[0], 0);
    }
};

TEST_P(RecordingFaults, TheNoticeShowsWhileTicksAndReadoutsGoOn) {
    const RecordingFault fault = GetParam();
    std::unique_ptr<PrivateMount> smallDisk;
    if (fault.fault == Fault::DiskFull) {
        smallDisk = std::make_unique<PrivateMount>(folder.Path(), "size=64k", 0);
        if (!smallDisk->Unavailable().empty()) GTEST_SKIP() << smallDisk->Unavailable();
        // In a chroot, a private mount namespace can make /proc/self/exe name this program by its path
        // outside the chroot, where the loader would then look for the driver beside it.
        setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_DRIVER_PATH, 1);
    }
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        if (fault.fault == Fault::UnwritableFolder) {
            std::ofstream(folder / "plain-file") << "not a folder";
            RecordInto(folder / "plain-file");
        } else {
            RecordInto(folder.Path());
        }
        AcquireWideAndFast(program);
        program.Press(PANEL_RECORD);
        program.Press(PANEL_START);
        if (fault.fault == Fault::FileDeleted || fault.fault == Fault::FileTruncated)
            SpoilTheFile(program, fault.fault);
        // Without a notice the program is closed all the same, so that the case fails rather than hangs.
        if (!program.WaitFor([] { return ShownNotice() != nullptr; }, 10000)) {
            ADD_FAILURE() << "no notice; status: " << StatusText() << "; boxes: " << program.messages.size()
                          << (program.messages.empty() ? "" : ", the first saying: " + program.messages[0].text);
            program.Close();
            return;
        }
        const uint64_t ticksAtNotice = program.DeliveredTicks();
        const uint64_t readingsAtNotice = Readout(PANEL_CHART_B).count;
        // 40 ticks are 0.2 s of a 5 ms timer; a loaded machine gets five seconds.
        EXPECT_TRUE(program.WaitFor([&] { return program.DeliveredTicks() >= ticksAtNotice + 40; }, 5000));
        QMessageBox *notice = ShownNotice();
        ASSERT_NE(notice, nullptr) << "the notice stays until the operator closes it";
        EXPECT_GT(Readout(PANEL_CHART_B).count, readingsAtNotice);
        EXPECT_EQ(notice->windowTitle().toStdString(), "Recording stopped");
        EXPECT_NE(notice->text().toStdString().find(fault.says), std::string::npos) << notice->text().toStdString();
        EXPECT_NE(StatusText().find(fault.says), std::string::npos) << StatusText();
        EXPECT_TRUE(program.messages.empty()) << program.messages[0].text;
        EXPECT_TRUE(program.TimerEnabled());
        EXPECT_FALSE(RecordSwitchedOn());
        EXPECT_FALSE(acquisitionState.recording.requested);
        program.Close();
    });
    EXPECT_EQ(exit, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WindowRecording, RecordingFaults,
    ::testing::Values(RecordingFault{"UnwritableFolder", Fault::UnwritableFolder, "Recording not started"},
                      RecordingFault{"FileDeleted", Fault::FileDeleted, "the file was deleted. Nothing of it is kept."},
                      RecordingFault{"FileTruncated", Fault::FileTruncated, "the file was cut short"},
                      RecordingFault{"DiskFull", Fault::DiskFull,
                                     "the disk is full. What was written before is kept."}),
    [](const auto &info) { return std::string(info.param.name); });

// Record switched on a second after Start: its rows count from Start, so "started" must be Start's time.
TEST_F(WindowRecording, StartedPlusARowsTimeIsWhenThatRowWasRead) {
    system_clock::time_point pressed, rowRead;
    int exit = ProgramSession::Run([&](ProgramSession &program) {
        RecordInto(folder.Path());
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) > 0; }));
        program.Pause(1000);
        const size_t pointsBefore = program.PointsHeld(PANEL_CHART_A);
        pressed = system_clock::now();
        program.Press(PANEL_RECORD);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) > pointsBefore; }));
        rowRead = system_clock::now();
        program.Press(PANEL_STOP);
        program.Close();
    });
    ASSERT_EQ(exit, 0);
    ASSERT_EQ(Files().size(), 1u);
    const CsvFile file = ReadCsvFile(Files()[0]);
    ASSERT_FALSE(file.rows.empty());
    const auto firstRow =
        std::chrono::duration_cast<system_clock::duration>(std::chrono::duration<double>(ParseDouble(file.rows[0][0])));
    const system_clock::time_point firstRowAt = StartedTime(file) + firstRow;
    // "started" has whole milliseconds.
    EXPECT_GE(firstRowAt, pressed - 2ms);
    EXPECT_LE(firstRowAt, rowRead + 2ms);
}

}  // namespace
