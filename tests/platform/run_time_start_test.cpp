// Bringing the run time up: no display, calls before UiInit, and a second UiInit.
#include <cstdlib>

#include "callback_recorder.h"
#include "daq.h"
#include "ui.h"

using namespace tovanek::test;

namespace {

// Checks how the run time starts without a usable display, before UiInit and on a second UiInit.
// The cases that need a fresh or broken environment run as a child process inside EXPECT_EXIT, so
// their environment changes and failed start do not reach the tests that follow. The child turns
// its result into an exit code, and the parent compares that code and the child's error output.
bool EveryOperationRefusesBeforeInit() {
    double number = 0;
    const int statuses[] = {
        UiLoadPanel(0, "good.ui", 1),         UiShowPanel(1),
        UiDiscardPanel(1),                    UiRun(),
        UiQuit(0),                            UiGetValue(1, 1, &number),
        UiSetAttribute(1, 1, UI_ATTR_DIMMED, 1), UiSetAxisRange(1, 1, UI_YAXIS, UI_MANUAL, 0, 1),
        UiAppendChartPoints(1, 1, &number, 1, 0, 0, UI_VAL_DOUBLE), UiMessageBox("title", "text"),
        DaqMakeChannelSelector(1, 1, 1),
    };
    // Only a negative status counts as a refusal, so a call that returns zero fails the check.
    for (int status : statuses)
        if (status >= 0) return false;
    return true;
}

TEST(RunTimeStart, ReturnsZeroWithOneLineWhenNoDisplayIsSet) {
    // The trailing newline and $ in the pattern require the message to end the error output.
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::exit(UiInit(0, nullptr, 0) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY is set\n$");
}

TEST(RunTimeStart, ReturnsZeroWhenTheDisplayServerDoesNotAnswer) {
    struct Case {
        const char *platform;
        const char *variable;
        const char *value;
        const char *reason;
    };
    const Case cases[] = {
        {"xcb", "DISPLAY", ":4711", "X server of DISPLAY :4711 does not answer"},
        {"wayland", "WAYLAND_DISPLAY", "tovanek-no-such-compositor",
         "Wayland compositor of WAYLAND_DISPLAY tovanek-no-such-compositor does not answer"},
    };
    for (const Case &c : cases) {
        // The reason may match anywhere in the child's error output, so text around it is
        // accepted.
        EXPECT_EXIT(
            {
                setenv("QT_QPA_PLATFORM", c.platform, 1);
                setenv(c.variable, c.value, 1);
                std::exit(UiInit(0, nullptr, 0) == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), c.reason);
    }
}

TEST(RunTimeStart, EveryOperationFailsBeforeInit) {
    EXPECT_EXIT(std::exit(EveryOperationRefusesBeforeInit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(UiTest, SecondInitReportsSuccessAtOnce) { EXPECT_NE(UiInit(0, nullptr, 0), 0); }

}  // namespace
