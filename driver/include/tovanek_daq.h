/* Tovanek acquisition driver: the C interface of libtovanek-daq.so.
 *
 * Every operation returns a status: negative is a failure, 0 success, positive a warning.
 * After a failure, DaqGetErrorText gives a text that names the operation, the status and
 * what was wrong. Task handles are small integers chosen by the driver; 0 is never a task. */
#ifndef TOVANEK_DAQ_H
#define TOVANEK_DAQ_H

#include <stdint.h>

#if defined(__GNUC__)
#define TOVANEK_DAQ_EXPORT __attribute__((visibility("default")))
#else
#define TOVANEK_DAQ_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses */
#define DAQ_SUCCESS 0
#define DAQ_ERROR_DRIVER_NOT_LOADED (-1)      /* reported by the application's loader, never by the driver */
#define DAQ_ERROR_NULL_ARGUMENT (-2)
#define DAQ_ERROR_INVALID_TASK (-3)           /* 0, cleared, stale or made-up task handle */
#define DAQ_ERROR_TOO_MANY_TASKS (-4)
#define DAQ_ERROR_TASK_CREATION_FAILED (-5)
#define DAQ_ERROR_EMPTY_CHANNEL_LIST (-10)
#define DAQ_ERROR_UNKNOWN_DEVICE (-11)
#define DAQ_ERROR_CHANNEL_OUT_OF_RANGE (-12)
#define DAQ_ERROR_MALFORMED_CHANNEL (-13)
#define DAQ_ERROR_NUMBER_OVERFLOW (-14)
#define DAQ_ERROR_CHANNEL_LIST_TOO_LONG (-15)
#define DAQ_ERROR_DUPLICATE_CHANNEL (-16)
#define DAQ_ERROR_UNSUPPORTED_UNITS (-20)
#define DAQ_ERROR_UNSUPPORTED_TERMINAL_CONFIG (-21)
#define DAQ_ERROR_CUSTOM_SCALE_UNSUPPORTED (-22)
#define DAQ_ERROR_RANGE_NOT_SUPPORTED (-23)   /* the device cannot measure the asked range */
#define DAQ_ERROR_INVALID_RANGE (-24)         /* maximum not above minimum, or not a number */
#define DAQ_ERROR_UNKNOWN_ATTRIBUTE (-25)
#define DAQ_ERROR_BUFFER_TOO_SMALL (-30)
#define DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL (-31)
#define DAQ_ERROR_INVALID_FILL_MODE (-32)
#define DAQ_ERROR_TIMEOUT (-33)
#define DAQ_ERROR_READ_FAILED (-34)
#define DAQ_ERROR_DEVICE_GONE (-35)
#define DAQ_ERROR_NO_CHANNELS (-36)           /* a task without channels cannot be started or read */
#define DAQ_ERROR_INVALID_TIMEOUT (-37)
#define DAQ_ERROR_CONFIGURATION (-40)         /* the configuration file is malformed */
#define DAQ_ERROR_BACKEND (-41)               /* a backend failed in a way not listed above */
#define DAQ_ERROR_SAMPLES_LOST (-38)          /* a device-clocked task's buffer overflowed; stop and start it again */
#define DAQ_ERROR_TASK_STOPPED (-39)          /* a waiting read ended because its task was stopped */
#define DAQ_ERROR_INVALID_CALL_ORDER (-42)    /* e.g. a sample clock set on a running task */
#define DAQ_ERROR_INVALID_SAMPLE_CLOCK (-43)  /* a rate or buffer length that is no number of samples */
#define DAQ_ERROR_RATE_NOT_SUPPORTED (-44)    /* beyond what the device's clock can make */
#define DAQ_ERROR_CLOCK_NOT_SUPPORTED (-45)   /* the device (or a task over several) has no usable sample clock */

/* Task attributes */
#define DAQ_ATTR_NUM_CHANNELS 0x2181 /* uint32_t: channels in the task after list expansion */
#define DAQ_ATTR_SAMPLE_RATE 0x3101      /* double: samples per second per channel the device keeps; 0 on demand */
#define DAQ_ATTR_SAMPLES_ACQUIRED 0x3102 /* uint64_t: samples per channel acquired since the start, lost ones included */
#define DAQ_ATTR_READ_POSITION 0x3103    /* uint64_t: index of the first sample of the latest read (time = index / rate) */

/* Values */
#define DAQ_VAL_CFG_DEFAULT (-1)        /* terminal configuration: the device's default */
#define DAQ_VAL_VOLTS 10348             /* units */
#define DAQ_VAL_GROUP_BY_CHANNEL 0      /* fill mode: all samples of channel 0, then channel 1, ... */
#define DAQ_VAL_GROUP_BY_SCAN_NUMBER 1  /* fill mode: interleaved, one scan after the other */
#define DAQ_VAL_READ_ALL_AVAILABLE (-1) /* samples per channel: whatever has arrived, at once (device-clocked tasks) */

TOVANEK_DAQ_EXPORT int32_t DaqCreateTask(const char *taskName, uint32_t *task);
TOVANEK_DAQ_EXPORT int32_t DaqAddVoltageChannels(uint32_t task, const char *physicalChannels,
                                                 const char *nameToAssign, int32_t terminalConfig,
                                                 double minVal, double maxVal, int32_t units,
                                                 const char *customScaleName);
/* Makes the task device-clocked: continuous at `rate` samples per second per channel (rounded by the
 * device; DAQ_ATTR_SAMPLE_RATE tells the rate used), buffered for `bufferSamplesPerChannel` samples
 * per channel. After the channels are added, before the task starts; all channels on one device. */
TOVANEK_DAQ_EXPORT int32_t DaqCfgSampleClock(uint32_t task, double rate, uint64_t bufferSamplesPerChannel);
TOVANEK_DAQ_EXPORT int32_t DaqGetTaskAttribute(uint32_t task, int32_t attribute, void *value);
TOVANEK_DAQ_EXPORT int32_t DaqStartTask(uint32_t task);
TOVANEK_DAQ_EXPORT int32_t DaqReadAnalog(uint32_t task, int32_t samplesPerChannel, double timeoutSeconds,
                                         int32_t fillMode, double *readArray, uint32_t arraySizeInSamples,
                                         int32_t *samplesPerChannelRead, uint32_t *reserved);
TOVANEK_DAQ_EXPORT int32_t DaqStopTask(uint32_t task);
TOVANEK_DAQ_EXPORT int32_t DaqClearTask(uint32_t task);
/* With a NULL buffer or a size of 0, returns the size needed, terminator included. */
TOVANEK_DAQ_EXPORT int32_t DaqGetErrorText(char *buffer, uint32_t bufferSize);
/* "Sim1/ai0, Sim1/ai1, ..." for every device; with a NULL buffer, returns the size needed. */
TOVANEK_DAQ_EXPORT int32_t DaqGetPhysicalChannels(char *buffer, uint32_t bufferSize);
/* Expands a channel list as DaqAddVoltageChannels would, into the canonical names of its channels in
 * order ("Sim1/ai007, Sim2/ai1:0" gives "Sim1/ai7, Sim2/ai1, Sim2/ai0"). With a NULL buffer or a size
 * of 0, returns the size needed, terminator included; a buffer too small is left untouched and fails. */
TOVANEK_DAQ_EXPORT int32_t DaqExpandChannelList(const char *physicalChannels, char *buffer, uint32_t bufferSize);
/* The task's channel names in the order of its values, as DaqExpandChannelList writes them; sized
 * like it. A call of its own because the caller must say how large its buffer is. */
TOVANEK_DAQ_EXPORT int32_t DaqGetTaskChannelNames(uint32_t task, char *buffer, uint32_t bufferSize);
/* The remote machines of the configuration, one "<machine>: <state>\n" line each in configuration
 * order: "connected" once reached, else why not ("still connecting", "connection refused"). Their
 * devices are named "<machine>.<device>". Never waits on the network; sized like DaqGetPhysicalChannels. */
TOVANEK_DAQ_EXPORT int32_t DaqGetMachineStates(char *buffer, uint32_t bufferSize);
/* Number of tasks created and not yet cleared; for leak checks and diagnostics. */
TOVANEK_DAQ_EXPORT int32_t DaqGetOpenTaskCount(uint32_t *count);
/* Never waits: the number of configured remote machines named by the list's entries whose first
 * connection is still in progress (0 when none), their names written as "bench2, far" into the buffer,
 * cut to fit and terminated (nothing written with a NULL buffer or a size of 0). DaqAddVoltageChannels
 * on such a list waits for those machines; a window asks this first and waits without blocking. */
TOVANEK_DAQ_EXPORT int32_t DaqGetConnectingMachines(const char *physicalChannels, char *buffer, uint32_t bufferSize);

#ifdef __cplusplus
}
#endif

#endif
