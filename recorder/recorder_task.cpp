// The recorder's one task and the part of its recording's setup that does not depend on the pace.
#include "recorder_task.h"

#include "channel_names.h"
#include "tovanek/version.h"
#include "tovanek_daq.h"

// Makes the driver task that the options ask for, and describes the recording from the same
// options and a channel count. Each driver step runs only if the one before succeeded; a later
// failure leaves the created task in `task` for the caller.
bool AddRecorderChannels(const RecorderOptions &options, uint32_t &task, uint32_t &channels) {
    if (DaqCreateTask("", &task) < 0) return false;
    if (DaqAddVoltageChannels(task, options.channels.c_str(), "", DAQ_VAL_CFG_DEFAULT, options.minimum,
                              options.maximum, DAQ_VAL_VOLTS, nullptr) < 0)
        return false;
    // Asked of the driver, since one entry of the list can name several channels, as 'Sim1/ai0:3'
    // does.
    return DaqGetTaskAttribute(task, DAQ_ATTR_NUM_CHANNELS, &channels) >= 0;
}

tovanek::recording::RecordingSetup RecorderSetup(const RecorderOptions &options, uint32_t channels,
                                                 std::chrono::system_clock::time_point origin) {
    tovanek::recording::RecordingSetup setup;
    setup.file = options.output;
    setup.format = options.format;
    setup.timeOrigin = origin;
    setup.a.channels = tovanek::recording::ChannelNames(options.channels, channels);
    setup.a.minimum = options.minimum;
    setup.a.maximum = options.maximum;
    setup.version = TOVANEK_VERSION;
    return setup;
}
