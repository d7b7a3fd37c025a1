// Every fault a device can show, on the real program: one "DAQ Error" box with the driver's text, the
// acquisition Idle with no task left open, and a following Start on sound channels that runs.
//
// "At Start" means the fault is there when Start is pressed, so the first driver call that meets it
// fails (task creation, or the first tick's read); "at a tick" means it appears after ticks went well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "control_catalogue.h"
#include "daq.h"
#include "fake_sysfs.h"
#include "iiod_process.h"
#include "program_session.h"

namespace {

using tovanek::daq::test::FakeSysfs;
using tovanek::daq::test::IiodProcess;

enum class When { AtStart, AtTick };
// FromConfiguration faults are built into the driver configuration and need no action during the
// test. The others are brought about by Inject while the program runs.
enum class Fault { FromConfiguration, AttributeVanishes, AttributeUnreadable, IiodStops };

// `expectedText` is searched for within the message, so a distinctive part is enough. A case with
// `laterStartsWork` false must have a text, because ExpectNextStart then expects the same failure
// a second time.
struct FaultCase {
    const char *name;
    const char *configuration;
    Fault fault;
    When when;
    const char *channelsA, *channelsB;
    const char *expectedText;  // nullptr: the fault must not be reported at all
    bool laterStartsWork = true;
};

// Read 1 fails for the AtStart cases. Read 6 fails for the AtTick cases, which first wait for 3
// ticks and so need the earlier reads to succeed.
const char *kSimBench = R"(
[[sim]]
name = "Sim1"
[[sim]]
name = "Sim2"
[[sim]]
name = "FirstReadFails"
[sim.faults]
fail_read = 1
[[sim]]
name = "SixthReadFails"
[sim.faults]
fail_read = 6
[[sim]]
name = "Mute"
[sim.faults]
never_answer = true
[[sim]]
name = "Slow"
[sim.faults]
read_delay_ms = 20
)";

// This applies to every task, so the later Start on sound channels fails as well; its case sets
// `laterStartsWork` to false.
const char *kNoTasks = "[faults]\nfail_task_creation = true\n";
const char *kLocalIio = "[iio]\nlocal = true\n";
const char *kRemoteIio = "[iio]\nlocal = false\n[[iio.remote]]\nname = \"bench2\"\nuri = \"ip:127.0.0.1\"\n";

// iio:device1 of the fake tree: "ads1015-2", two inputs without a range of their own.
const char *kLocalChannel = "ads1015-2/ai0";
// The prefix is the name given to the remote machine in kRemoteIio; the two must change together.
const char *kRemoteChannel = "bench2.ads1015-2/ai0";
const char *kRawFile = "in_voltage0_raw";
const char *kFakeDevice = "iio:device1";

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FaultCase &fault, std::ostream *out) { *out << fault.name; }

bool NeedsFakeSysfs(Fault fault) { return fault != Fault::FromConfiguration; }

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {
protected:
    // The daemon is started before the configuration that refers to it is applied. A skip or a
    // failed ASSERT returns from here, and GoogleTest then does not run the test body.
    void SetUp() override {
        const FaultCase &fault = GetParam();
        if (NeedsFakeSysfs(fault.fault)) {
            SKIP_WITHOUT_FAKE_SYSFS();
        } else {
            setenv("TOVANEK_DAQ_IIO", "0", 1);
        }
        if (fault.fault == Fault::IiodStops) {
            std::string error;
            ASSERT_TRUE(iiod.start(error)) << error;
        }
        UseDriverConfiguration(fault.configuration);
    }

    // Vanishing and unreadable attributes are separate faults with separate texts: in the first
    // the file is missing, in the second its path exists but cannot be read as a file. The
    // unreadable case removes the file first because a folder cannot be created over it.
    void Inject(Fault fault) {
        switch (fault) {
        case Fault::FromConfiguration: break;
        case Fault::AttributeVanishes: std::filesystem::remove(RawFile()); break;
        case Fault::AttributeUnreadable:  // even root cannot read a folder as a file
            std::filesystem::remove(RawFile());
            std::filesystem::create_directory(RawFile());
            break;
        case Fault::IiodStops: iiod.kill(); break;
        }
    }

    // The environment variable must be set, since a path cannot be built from a null pointer.
    // Inject calls this for the two attribute faults only, and SetUp has checked for the fake tree
    // by then.
    static std::filesystem::path RawFile() {
        return std::filesystem::path(std::getenv("TOVANEK_FAKE_SYSFS")) / kFakeDevice / kRawFile;
    }

    IiodProcess iiod;
};

// Checks the state stored with the message, not the program's present one, so that tasks closed
// only after the box was seen would not pass.
void ExpectStoppedFailure(const SeenMessage &message, const std::string &expectedText) {
    EXPECT_EQ(message.title, "DAQ Error");
    EXPECT_NE(message.text.find(expectedText), std::string::npos) << message.text;
    EXPECT_EQ(message.taskA, 0u);
    EXPECT_EQ(message.taskB, 0u);
    EXPECT_FALSE(message.timerEnabled);
    EXPECT_TRUE(message.startEnabled);
    EXPECT_EQ(message.openTasks, 0u);
}

// Asks the program and the driver for their present state, which complements the state recorded
// with a message.
void ExpectIdle(const ProgramSession &program) {
    EXPECT_FALSE(program.TimerEnabled());
    EXPECT_TRUE(program.StartEnabled());
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

// Counts from the ticks delivered so far, so it also works after an earlier run. The comparison is
// not for equality because several ticks may arrive between two checks.
bool WaitForTicks(ProgramSession &program, uint64_t count) {
    const uint64_t from = program.DeliveredTicks();
    return program.WaitFor([&] { return program.DeliveredTicks() >= from + count; }, 10000);
}

// The one report of the fault, and no tick after it.
void ExpectReportedOnce(ProgramSession &program, const std::string &expectedText) {
    // Waits for a message first, since the fault may take several reads or a timeout to show.
    // Without one, the ASSERT leaves before front() is called on an empty list.
    ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 20000)) << "no message box";
    ASSERT_EQ(program.messages.size(), 1u);
    ExpectStoppedFailure(program.messages.front(), expectedText);
    const uint64_t ticks = program.DeliveredTicks();
    program.Pause(100);
    // The count taken before the pause must still hold after it: a timer left running would
    // deliver more ticks or raise a second box.
    EXPECT_EQ(program.DeliveredTicks(), ticks);
    EXPECT_EQ(program.messages.size(), 1u);
    ExpectIdle(program);
}

// For a case without `expectedText`: ticks must keep coming without a message, and Stop must leave
// the program as idle as a failure does.
void ExpectRunsUnreported(ProgramSession &program) {
    EXPECT_TRUE(WaitForTicks(program, 5));
    EXPECT_TRUE(program.messages.empty());
    program.Press(PANEL_STOP);
    ExpectIdle(program);
}

// Sound channels now: the acquisition runs, or, where every task creation fails, fails the same way again.
void ExpectNextStart(ProgramSession &program, const FaultCase &fault) {
    // Messages are counted relative to this point, because a reported fault has already left one
    // and the slow device none.
    const size_t messagesBefore = program.messages.size();
    program.SetText(PANEL_CHANNEL_A, "Sim1/ai0:1");
    program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
    program.Press(PANEL_START);
    // A Start that fails has already stopped the acquisition, so this branch returns without
    // pressing Stop.
    if (!fault.laterStartsWork) {
        ASSERT_TRUE(program.WaitFor([&] { return program.messages.size() > messagesBefore; }));
        ExpectStoppedFailure(program.messages.back(), fault.expectedText);
        return;
    }
    EXPECT_TRUE(WaitForTicks(program, 3));
    EXPECT_EQ(program.messages.size(), messagesBefore);
    program.Press(PANEL_STOP);
}

TEST_P(FaultMatrix, IsReportedOnceStoppedAndRecoveredFrom) {
    const FaultCase &fault = GetParam();
    const int status = ProgramSession::Run([&](ProgramSession &program) {
        // Set before Start and the same for each case. The slow device's delay of 20 is longer
        // than this interval of 10, so it falls behind without failing.
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetText(PANEL_CHANNEL_A, fault.channelsA);
        program.SetText(PANEL_CHANNEL_B, fault.channelsB);
        if (fault.fault == Fault::IiodStops) {
            // The remote channel must be listed while the daemon is still alive; an AtStart case
            // stops it right after this.
            ASSERT_TRUE(program.WaitUntilListed(kRemoteChannel, 10000));
        }
        if (fault.when == When::AtStart) Inject(fault.fault);
        program.Press(PANEL_START);
        if (fault.when == When::AtTick) {
            // Proves that the acquisition worked before the fault, so that the failure belongs to
            // a tick and not to Start. For the SixthReadFails cases the Inject below does nothing,
            // as the driver's own read count brings the fault.
            ASSERT_TRUE(WaitForTicks(program, 3)) << "the acquisition did not run before the fault";
            Inject(fault.fault);
        }
        if (fault.expectedText != nullptr) {
            ExpectReportedOnce(program, fault.expectedText);
        } else {
            ExpectRunsUnreported(program);
        }
        // Runs in the same program session, so anything the fault left behind, such as an open
        // task, would get in the way of this Start.
        ExpectNextStart(program, fault);
        program.Close();
    });
    // Checked after the program has closed: a normal exit status, and no task that outlived the
    // session.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

// These are parts of the driver's messages. An unreadable attribute and a vanished one must be
// told apart, so their cases expect different texts.
const char *kUnreadable = "reading ads1015-2/ai0 from this machine failed";
const char *kIiodGone = "remote machine 'bench2' (ip:127.0.0.1)";
const char *kGone = "device ads1015-2 is gone";

// Apart from the slow device and the failing task creation, each fault appears once in group A and
// once in B, with a working simulated channel in the other group, so that both groups' error paths
// are covered. The first member becomes the test's name, so it must be unique and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    ::testing::Values(
        FaultCase{"ReadFailsAtStartInA", kSimBench, Fault::FromConfiguration, When::AtStart, "FirstReadFails/ai0", "Sim2/ai0",
                  "read number 1 of device \"FirstReadFails\" failed"},
        FaultCase{"ReadFailsAtStartInB", kSimBench, Fault::FromConfiguration, When::AtStart, "Sim1/ai0", "FirstReadFails/ai1",
                  "read number 1 of device \"FirstReadFails\" failed"},
        FaultCase{"ReadFailsAtTickInA", kSimBench, Fault::FromConfiguration, When::AtTick, "SixthReadFails/ai0:1", "Sim2/ai0",
                  "read number 6 of device \"SixthReadFails\" failed"},
        FaultCase{"ReadFailsAtTickInB", kSimBench, Fault::FromConfiguration, When::AtTick, "Sim1/ai0", "SixthReadFails/ai2",
                  "read number 6 of device \"SixthReadFails\" failed"},
        FaultCase{"NeverAnswersInA", kSimBench, Fault::FromConfiguration, When::AtStart, "Mute/ai0", "Sim2/ai0",
                  "device \"Mute\" did not answer"},
        FaultCase{"NeverAnswersInB", kSimBench, Fault::FromConfiguration, When::AtStart, "Sim1/ai0", "Mute/ai3",
                  "device \"Mute\" did not answer"},
        FaultCase{"SlowDeviceIsNoFailure", kSimBench, Fault::FromConfiguration, When::AtStart, "Slow/ai0:1", "Slow/ai2",
                  nullptr},
        FaultCase{"TaskCreationFailsAtStart", kNoTasks, Fault::FromConfiguration, When::AtStart, "Sim1/ai0", "Sim2/ai0",
                  "DaqCreateTask failed", false},
        FaultCase{"AttributeVanishesAtStartInA", kLocalIio, Fault::AttributeVanishes, When::AtStart, kLocalChannel, "Sim2/ai0", kGone},
        FaultCase{"AttributeVanishesAtStartInB", kLocalIio, Fault::AttributeVanishes, When::AtStart, "Sim1/ai0", kLocalChannel, kGone},
        FaultCase{"AttributeVanishesAtTickInA", kLocalIio, Fault::AttributeVanishes, When::AtTick, kLocalChannel, "Sim2/ai0", kGone},
        FaultCase{"AttributeVanishesAtTickInB", kLocalIio, Fault::AttributeVanishes, When::AtTick, "Sim1/ai0", kLocalChannel, kGone},
        FaultCase{"AttributeUnreadableAtStartInA", kLocalIio, Fault::AttributeUnreadable, When::AtStart, kLocalChannel, "Sim2/ai0",
                  kUnreadable},
        FaultCase{"AttributeUnreadableAtStartInB", kLocalIio, Fault::AttributeUnreadable, When::AtStart, "Sim1/ai0", kLocalChannel,
                  kUnreadable},
        FaultCase{"AttributeUnreadableAtTickInA", kLocalIio, Fault::AttributeUnreadable, When::AtTick, kLocalChannel, "Sim2/ai0",
                  kUnreadable},
        FaultCase{"AttributeUnreadableAtTickInB", kLocalIio, Fault::AttributeUnreadable, When::AtTick, "Sim1/ai0", kLocalChannel,
                  kUnreadable},
        FaultCase{"IiodStopsAtStartInA", kRemoteIio, Fault::IiodStops, When::AtStart, kRemoteChannel, "Sim2/ai0", kIiodGone},
        FaultCase{"IiodStopsAtStartInB", kRemoteIio, Fault::IiodStops, When::AtStart, "Sim1/ai0", kRemoteChannel, kIiodGone},
        FaultCase{"IiodStopsAtTickInA", kRemoteIio, Fault::IiodStops, When::AtTick, kRemoteChannel, "Sim2/ai0", kIiodGone},
        FaultCase{"IiodStopsAtTickInB", kRemoteIio, Fault::IiodStops, When::AtTick, "Sim1/ai0", kRemoteChannel, kIiodGone}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
