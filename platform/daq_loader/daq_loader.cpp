// The driver operations of the application: each loads the driver on first use and forwards to it.
//
// When the driver cannot be loaded every operation fails with DAQ_ERROR_DRIVER_NOT_LOADED and the error
// text explains why, until a later call finds the library.
#include "daq.h"
#include "driver_library.h"
#include "utf8_cut.h"

using tovanek::platform::DriverFunctions;
using tovanek::platform::DriverLoadFailure;
using tovanek::platform::LoadedDriver;

namespace {

// Whose text DaqGetErrorText must give: the loader's, until the driver itself reports a failure.
bool loaderFailedLast = false;

// LoadedDriver returns at once when the library is loaded and searches again after a failure, so a
// driver that appears later is picked up by the next operation. Finding it does not reset
// loaderFailedLast; that is left to Forwarded.
const DriverFunctions *Driver() {
    const DriverFunctions *driver = LoadedDriver();
    if (!driver) loaderFailedLast = true;
    return driver;
}

// Only a negative status makes the driver the source of the error text. After a load failure
// followed by a successful call, DaqGetErrorText therefore still gives the loader's text.
int32_t Forwarded(int32_t status) {
    if (status < 0) loaderFailedLast = false;
    return status;
}

// Returns the size needed, like the driver's own DaqGetErrorText, and cuts the text to fit.
int32_t CopyText(const std::string &text, char *buffer, uint32_t bufferSize) {
    // The extra byte is the terminator: a text of 10 bytes needs 11.
    const auto needed = static_cast<int32_t>(text.size() + 1);
    if (!buffer || bufferSize == 0) return needed;
    tovanek::platform::CopyUtf8Cut(text, buffer, bufferSize);
    return 0;
}

}  // namespace

extern "C" {

// Without a driver, task is not written, so the caller's variable keeps the value it had.
int32_t DaqCreateTask(const char *taskName, uint32_t *task) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->createTask(taskName, task)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// Arguments go to the driver unchanged and unchecked. Without a driver they are not looked at, so
// even a null list yields DAQ_ERROR_DRIVER_NOT_LOADED.
int32_t DaqAddVoltageChannels(uint32_t task, const char *physicalChannels, const char *nameToAssign,
                              int32_t terminalConfig, double minVal, double maxVal, int32_t units,
                              const char *customScaleName) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->addVoltageChannels(task, physicalChannels, nameToAssign, terminalConfig, minVal,
                                               maxVal, units, customScaleName))
             : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// The void pointer carries no type or size, so the caller must pass storage that fits the
// attribute, such as a uint32_t for DAQ_ATTR_NUM_CHANNELS.
int32_t DaqGetTaskAttribute(uint32_t task, int32_t attribute, void *value) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->getTaskAttribute(task, attribute, value)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqStartTask(uint32_t task) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->startTask(task)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// Neither readArray nor samplesPerChannelRead is touched when the driver is not loaded, so a
// caller must check the status before using them.
int32_t DaqReadAnalog(uint32_t task, int32_t samplesPerChannel, double timeoutSeconds, int32_t fillMode,
                      double *readArray, uint32_t arraySizeInSamples, int32_t *samplesPerChannelRead,
                      uint32_t *reserved) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->readAnalog(task, samplesPerChannel, timeoutSeconds, fillMode, readArray,
                                       arraySizeInSamples, samplesPerChannelRead, reserved))
             : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqStopTask(uint32_t task) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->stopTask(task)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// Cleanup after a failed load fails the same way and leaves the loader as the source of the error
// text.
int32_t DaqClearTask(uint32_t task) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->clearTask(task)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// The channel selector holds this function in kDriverChannels, so its signature must keep fitting
// UiTextChoicesSource.
int32_t DaqGetPhysicalChannels(char *buffer, uint32_t bufferSize) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->getPhysicalChannels(buffer, bufferSize)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqGetMachineStates(char *buffer, uint32_t bufferSize) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->getMachineStates(buffer, bufferSize)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// With a null buffer the result is the size needed. It passes through Forwarded unchanged, since
// only negative values count as failures, and CompactChannelNames relies on it to size its buffer.
int32_t DaqExpandChannelList(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->expandChannelList(physicalChannels, buffer, bufferSize)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqGetTaskChannelNames(uint32_t task, char *buffer, uint32_t bufferSize) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->getTaskChannelNames(task, buffer, bufferSize)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

// Takes a channel list rather than a task handle, so no task has to be created first.
int32_t DaqGetConnectingMachines(const char *physicalChannels, char *buffer, uint32_t bufferSize) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->getConnectingMachines(physicalChannels, buffer, bufferSize)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqCfgSampleClock(uint32_t task, double rate, uint64_t bufferSamplesPerChannel) {
    const DriverFunctions *d = Driver();
    return d ? Forwarded(d->cfgSampleClock(task, rate, bufferSamplesPerChannel)) : DAQ_ERROR_DRIVER_NOT_LOADED;
}

int32_t DaqGetErrorText(char *buffer, uint32_t bufferSize) {
    // Calls LoadedDriver rather than Driver, so asking for the text does not change whose text is
    // due. While the loader's failure is the latest, no new search is made, and the stored reason
    // stays as it was when the operation failed.
    const DriverFunctions *d = loaderFailedLast ? nullptr : LoadedDriver();
    // The driver's result is returned without Forwarded, because a negative status here would
    // otherwise clear the flag. If LoadedDriver has just failed, DriverLoadFailure already holds
    // the reason for that attempt.
    return d ? d->getErrorText(buffer, bufferSize) : CopyText(DriverLoadFailure(), buffer, bufferSize);
}

}  // extern "C"
