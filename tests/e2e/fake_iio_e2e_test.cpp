// The program acquiring from IIO converters: the fake sysfs tree of tests/iio, read on this machine or
// through iiod, shown in volts from raw, offset and scale; a converter that vanishes is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "control_catalogue.h"
#include "daq.h"
#include "program_session.h"

namespace {

// Acquires from a converter whose sysfs files the test can rewrite, and follows each change to the
// chart or to the error box. The fixture takes the tree and an optional device prefix from the
// environment, so the same test body serves both ways of reaching the converter. The test reads
// known voltages, changes one raw value, deletes the other channel's file to provoke a failure,
// then restores it and starts again.
class FakeIioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        const char *tree = std::getenv("TOVANEK_FAKE_SYSFS");
        // Skipping in SetUp also keeps the test body from running, so devices and device are never
        // used unset.
        if (!tree) GTEST_SKIP() << "needs the fake IIO tree: ctest runs it through tests/iio/run_in_fake_sysfs.sh";
        devices = tree;
        const char *prefix = std::getenv("TOVANEK_TEST_DEVICE_PREFIX");
        device = std::string(prefix ? prefix : "") + "ads1015";
    }
    // The temporary stream closes at the end of the statement, so the value is in the file on
    // return. A missing file is created, which is how a removed channel comes back.
    void WriteRaw(const char *file, const char *value) { std::ofstream(devices / "iio:device0" / file) << value << "\n"; }

    std::filesystem::path devices;
    std::string device;
};

// The tree's first converter: raw 1000 and -500 at a scale of 2 mV, a range of -4.096 to 4.094 V.
TEST_F(FakeIioDevice, VoltsFollowTheConverterAndAVanishedConverterIsReported) {
    int status = ProgramSession::Run([&](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 20);
        program.SetText(PANEL_CHANNEL_A, QString::fromStdString(device + "/ai0:1"));
        program.SetNumber(PANEL_MIN_A, -4);
        program.SetNumber(PANEL_MAX_A, 4);
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        // Start must wait for this: the device may be listed only some time after the program
        // comes up.
        ASSERT_TRUE(program.WaitUntilListed(device + "/ai0", 20000)) << device << " never listed";
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 3; }));
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty vector.
        ASSERT_TRUE(program.messages.empty()) << program.messages.front().text;
        // 1000 x 2 mV = 2.0 V, and for the second channel -500 x 2 mV = -1.0 V.
        EXPECT_DOUBLE_EQ(program.History(PANEL_CHART_A, 0).back(), 2.0);
        EXPECT_DOUBLE_EQ(program.History(PANEL_CHART_A, 1).back(), -1.0);

        WriteRaw("in_voltage0_raw", "-250");
        // -250 x 2 mV = -0.5 V; polled, because the newest point stays at 2.0 until a later tick
        // reads the file again.
        ASSERT_TRUE(program.WaitFor([&] { return program.History(PANEL_CHART_A, 0).back() == -0.5; }));

        std::filesystem::remove(devices / "iio:device0" / "in_voltage1_raw");
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 15000));
        EXPECT_EQ(program.messages.front().title, "DAQ Error");
        EXPECT_NE(program.messages.front().text.find("DaqReadAnalog"), std::string::npos);
        EXPECT_EQ(program.messages.front().taskA, 0u);
        EXPECT_FALSE(program.messages.front().timerEnabled);
        EXPECT_EQ(program.messages.front().openTasks, 0u);

        WriteRaw("in_voltage1_raw", "-500");
        program.Press(PANEL_START);
        EXPECT_TRUE(program.WaitFor([&] { return program.History(PANEL_CHART_A, 1).size() >= 2; }));
        EXPECT_EQ(program.messages.size(), 1u);
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
