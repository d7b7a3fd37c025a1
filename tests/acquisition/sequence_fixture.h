// Shared set-up of the call-sequence tests: a fresh state, default panel values, and the expected
// pieces of the call sequences, so that each case states only how it differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_platform.h"

using Calls = std::vector<std::string>;

Calls operator+(Calls first, const Calls &second);

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The two Start reads and time-axis settings, before any driver call.
    static Calls SettingsAndTimeAxes();
    static Calls CreateGroup(unsigned task, const std::string &channels, const std::string &range);
    static Calls CreateBothGroups();
    // Timer interval, trace counts and ranges: after both tasks exist.
    static Calls TimerIntervalAndCharts();
    static Calls StartTaskAndTimer();
    // After the timer: each chart's legend from its task, then the note on group B's pace.
    static Calls TraceNames(unsigned task, int chart, unsigned channels);
    static Calls LabelRun(const std::string &note);
    static Calls Stop(unsigned taskA, unsigned taskB);
    static Calls FailureReport(unsigned taskA, unsigned taskB);
    static Calls CompleteStart();

    void Press(int control);
    void Tick();
};
