// Hands the acquisition's scans to the recording writer. Reading the channel names and the charts'
// scalings are the only platform calls here, and they happen only when a file begins.
#include "recording_hooks.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "clocked_recording.h"
#include "control_catalogue.h"
#include "daq.h"
#include "ui.h"
#include "recording.h"
#include "channel_names.h"
#include "tovanek/version.h"

using tovanek::recording::ChannelNames;
using tovanek::recording::RecordingAddMarker;
using tovanek::recording::RecordingAddScan;
using tovanek::recording::RecordingBegin;
using tovanek::recording::RecordingEnd;
using tovanek::recording::RecordingFormat;
using tovanek::recording::RecordingGroup;
using tovanek::recording::RecordingSetup;

enum { MINIMUM_QUEUE_ROWS = 256 };

static int64_t MonotonicNs(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

// Falls back to numbered names when the driver cannot name the channels: a recording without names
// still keeps its values.
static std::vector<std::string> TaskChannelNames(uint32_t task, uint32_t count)
{
    const int32_t size = DaqGetTaskChannelNames(task, NULL, 0);
    std::string list(size > 0 ? (size_t)size : 1, '\0');
    if (size <= 0 || DaqGetTaskChannelNames(task, list.data(), (uint32_t)size) < 0)
        list.clear();
    list.resize(list.find('\0') == std::string::npos ? list.size() : list.find('\0'));
    return ChannelNames(list, count);
}

// The recording keeps the values the group's chart shows, in its unit, with each channel's scaling in
// its metadata so that the volts can be taken back; a chart in volts leaves the recording in volts.
static void TakeChartScalings(int chart, RecordingGroup *described)
{
    const size_t count = described->channels.size();
    std::vector<double> scales(count), offsets(count);
    char unit[UI_TEXT_VALUE_SIZE];
    if (UiGetChartScalings(acquisitionState.panelHandle, chart, scales.data(), offsets.data(), (int)count, unit,
                           sizeof unit) != 1)
        return;
    described->unit = unit;
    for (size_t i = 0; i < count; ++i)
        described->scalings.push_back({scales[i], offsets[i]});
}

static RecordingGroup DescribeGroup(const ChannelGroup *group, const GroupSettings *settings, int chart)
{
    RecordingGroup described;
    described.channels = TaskChannelNames(group->taskHandle, group->channelCount);
    TakeChartScalings(chart, &described);
    described.minimum = settings->minimum;
    described.maximum = settings->maximum;
    described.intervalMs = group->sampleRate > 0 ? 1000.0 / group->sampleRate : settings->intervalMs;
    described.rateHz = ClockIndexRate(group);
    return described;
}

/* Rows count from Start on the monotonic clock, also in a file begun later, so the file's start time is
 * Start's: now, less the monotonic time since Start. */
static std::chrono::system_clock::time_point ClockTimeOfStart(int64_t startNs)
{
    return std::chrono::system_clock::now() - std::chrono::nanoseconds(MonotonicNs() - startNs);
}

/* About a second of rows, so that the writer may fall that far behind before the recording stops. */
static uint32_t ClockedQueueRows(void)
{
    const double rows = ClockedRowsPerSecond(&acquisitionState.groupA, &acquisitionState.groupB,
                                             acquisitionState.recording.settingsA.intervalMs);
    return (uint32_t)std::clamp(rows, (double)MINIMUM_QUEUE_ROWS, (double)UINT32_MAX);
}

bool BeginRecording(void)
{
    RecordingControl *recording = &acquisitionState.recording;
    if (acquisitionState.groupA.taskHandle == 0)
        return false;
    RecordingSetup setup;
    setup.folder = recording->folder;
    setup.format = recording->csv ? RecordingFormat::Csv : RecordingFormat::Binary;
    setup.a = DescribeGroup(&acquisitionState.groupA, &recording->settingsA, PANEL_CHART_A);
    setup.b = DescribeGroup(&acquisitionState.groupB, &recording->settingsB, PANEL_CHART_B);
    setup.version = TOVANEK_VERSION;
    setup.timeOrigin = ClockTimeOfStart(recording->startNs);
    if (AnyGroupClocked(&acquisitionState.groupA, &acquisitionState.groupB))
        setup.queueScans = ClockedQueueRows();
    recording->active = RecordingBegin(setup);
    return recording->active;
}

void RecordAcquisitionStart(const GroupSettings *settingsA, const GroupSettings *settingsB)
{
    RecordingControl *recording = &acquisitionState.recording;
    recording->startNs = MonotonicNs();
    recording->settingsA = *settingsA;
    recording->settingsB = *settingsB;
    if (recording->requested)
        BeginRecording();
}

double SecondsSinceStart(void)
{
    return (double)(MonotonicNs() - acquisitionState.recording.startNs) / 1e9;
}

void RecordMarker(double seconds, const char *text)
{
    if (acquisitionState.recording.active)
        RecordingAddMarker(seconds, text);
}

void RecordScan(const ChannelGroup *groupA, const ChannelGroup *groupB)
{
    if (!acquisitionState.recording.active)
        return;
    const double seconds = SecondsSinceStart();
    if (AnyGroupClocked(groupA, groupB)) {
        RecordClockedRows(groupA, groupB, seconds);
        return;
    }
    RecordingAddScan(seconds, groupA ? groupA->sampleBuffer : NULL, groupA ? groupA->channelCount : 0,
                     groupB ? groupB->sampleBuffer : NULL, groupB ? groupB->channelCount : 0);
}

void EndRecording(const char *how)
{
    if (!acquisitionState.recording.active)
        return;
    acquisitionState.recording.active = false;
    RecordingEnd(how);
}
