/* The functions of tovanek_daq.h as one list, for code that opens the driver with dlopen: each user
 * expands it into its table of pointers and its dlsym calls, so that a function added to the driver
 * cannot be left out of one of them. Each entry is X(function, member): the exported name and the
 * member that holds its address; the types come from tovanek_daq.h itself.
 *
 * Not installed: only the program's own loader and the benchmark shim in this tree use it. */
#ifndef TOVANEK_DAQ_FUNCTIONS_H
#define TOVANEK_DAQ_FUNCTIONS_H

/* What the program calls, in the order its loader resolves them: the first one missing names the
 * library as incomplete. */
#define TOVANEK_DAQ_FUNCTIONS(X)                      \
    X(DaqCreateTask, createTask)                      \
    X(DaqAddVoltageChannels, addVoltageChannels)      \
    X(DaqGetTaskAttribute, getTaskAttribute)          \
    X(DaqStartTask, startTask)                        \
    X(DaqReadAnalog, readAnalog)                      \
    X(DaqStopTask, stopTask)                          \
    X(DaqClearTask, clearTask)                        \
    X(DaqGetErrorText, getErrorText)                  \
    X(DaqGetPhysicalChannels, getPhysicalChannels)    \
    X(DaqExpandChannelList, expandChannelList)        \
    X(DaqGetTaskChannelNames, getTaskChannelNames)   \
    X(DaqGetConnectingMachines, getConnectingMachines) \
    X(DaqGetMachineStates, getMachineStates)          \
    X(DaqCfgSampleClock, cfgSampleClock)

/* Diagnostics that only tests and benchmarks call: the program loads a driver without them. */
#define TOVANEK_DAQ_DIAGNOSTIC_FUNCTIONS(X) X(DaqGetOpenTaskCount, getOpenTaskCount)

#endif
