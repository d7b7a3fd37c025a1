// Callbacks that the test panels bind by name, a record of their calls, and helpers to drive the loop.
#ifndef TOVANEK_TESTS_CALLBACK_RECORDER_H
#define TOVANEK_TESTS_CALLBACK_RECORDER_H

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

namespace tovanek::test {

struct RecordedEvent {
    int panel;
    int control;  // 0 for a panel event
    int event;
    bool operator==(const RecordedEvent &) const = default;
};

std::vector<RecordedEvent> &RecordedEvents();
int CountEvents(int control, int event);
QString FixturePath(const char *name);

// Processes events until `done` holds or `milliseconds` pass; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()> &done, int milliseconds = 2000);
void ProcessEventsFor(int milliseconds);

// Starts the run time with the test callbacks and discards every panel it loaded when a test ends.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int Load(const char *fixture, int panelNumber = 1);
    int LoadGood() { return Load("good.ui"); }

private:
    std::vector<int> loaded_;
};

// A test of one panel: good.ui loaded as `panel` before each case.
class GoodPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = LoadGood();
        ASSERT_GT(panel, 0);
    }
    int panel = 0;
};

}  // namespace tovanek::test

#endif
