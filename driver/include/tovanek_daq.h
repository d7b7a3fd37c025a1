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

/* Task attributes */
#define DAQ_ATTR_NUM_CHANNELS 0x2181 /* uint32_t: channels in the task after list expansion */

/* Values */
#define DAQ_VAL_CFG_DEFAULT (-1)        /* terminal configuration: the device's default */
#define DAQ_VAL_VOLTS 10348             /* units */
#define DAQ_VAL_GROUP_BY_CHANNEL 0      /* fill mode: all samples of channel 0, then channel 1, ... */
#define DAQ_VAL_GROUP_BY_SCAN_NUMBER 1  /* fill mode: interleaved, one scan after the other */

TOVANEK_DAQ_EXPORT int32_t DaqCreateTask(const char *taskName, uint32_t *task);
TOVANEK_DAQ_EXPORT int32_t DaqAddVoltageChannels(uint32_t task, const char *physicalChannels,
                                                 const char *nameToAssign, int32_t terminalConfig,
                                                 double minVal, double maxVal, int32_t units,
                                                 const char *customScaleName);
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
/* Number of tasks created and not yet cleared; for leak checks and diagnostics. */
TOVANEK_DAQ_EXPORT int32_t DaqGetOpenTaskCount(uint32_t *count);

#ifdef __cplusplus
}
#endif

#endif
