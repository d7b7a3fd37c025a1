// The exported task operations: create, start, stop, clear, attributes and the open-task count.
#include "driver_state.h"
#include "tovanek_daq.h"

using tovanek::daq::DriverState;
using tovanek::daq::runOperation;
using tovanek::daq::runTaskOperation;
using tovanek::daq::Task;
using tovanek::daq::TaskTable;

namespace {
int32_t nullArgument(const char *name, std::string &detail) {
    detail = std::string("the ") + name + " address is NULL";
    return DAQ_ERROR_NULL_ARGUMENT;
}
}  // namespace

extern "C" int32_t DaqCreateTask(const char *taskName, uint32_t *task) {
    return runOperation("DaqCreateTask", [&](DriverState &state, std::string &detail) {
        if (task == nullptr) {
            return nullArgument("task handle", detail);
        }
        // Judged before the table is asked, so a creation set to fail takes up no place among the
        // open tasks.
        if (state.registry->failsTaskCreation()) {
            detail = "task creation is set to fail in the configuration file \"" +
                     state.registry->configurationSource() + "\"";
            return DAQ_ERROR_TASK_CREATION_FAILED;
        }
        const int32_t status = state.tasks.create(taskName != nullptr ? taskName : "", *task);
        if (status < 0) {
            detail = std::to_string(TaskTable::kCapacity) + " tasks are open already; clear one first";
        }
        return status;
    });
}

extern "C" int32_t DaqStartTask(uint32_t task) {
    return runTaskOperation("DaqStartTask", task, [](DriverState &, Task &opened, std::string &detail) {
        if (opened.channelCount() == 0) {
            detail = "the task has no channels to start";
            return DAQ_ERROR_NO_CHANNELS;
        }
        // Starting a running task succeeds and changes nothing; without the test, start would be
        // called again on a task in progress.
        if (!opened.running()) {
            opened.start();
        }
        return DAQ_SUCCESS;
    });
}

extern "C" int32_t DaqStopTask(uint32_t task) {
    return runTaskOperation("DaqStopTask", task, [](DriverState &, Task &opened, std::string &) {
        // Unlike the start, this asks neither for channels nor whether the task runs, so stopping
        // twice or before a start also returns success.
        opened.stop();
        return DAQ_SUCCESS;
    });
}

// Looked up and cleared in one step under the table's lock, so that two threads clearing one
// handle clear it once. An operation still running on the task finishes on it undisturbed, but for
// a device-clocked read waiting for samples, which ends at once.
extern "C" int32_t DaqClearTask(uint32_t task) {
    // Uses runOperation because a waiting read may hold the task's lock, which runTaskOperation
    // takes; the clear would then wait for the read it is meant to end.
    return runOperation("DaqClearTask", [task](DriverState &state, std::string &detail) {
        // This shared pointer keeps the task alive after the table lets go of it, so that abandon
        // can still be called.
        const std::shared_ptr<Task> cleared = state.tasks.find(task);
        if (!cleared) {
            detail = "task handle " + std::to_string(task) + " is not an open task";
            return DAQ_ERROR_INVALID_TASK;
        }
        // Out of the table first, so that no new call finds the handle while abandon ends a
        // waiting read.
        state.tasks.clear(task);
        cleared->abandon();
        return DAQ_SUCCESS;
    });
}

extern "C" int32_t DaqGetTaskAttribute(uint32_t task, int32_t attribute, void *value) {
    return runTaskOperation("DaqGetTaskAttribute", task, [&](DriverState &, Task &opened, std::string &detail) {
        if (value == nullptr) {
            return nullArgument("value", detail);
        }
        // The attribute alone decides what is written: value must point to a uint32_t for the
        // channel count, a double for the rate and a uint64_t for the other two. An unknown
        // attribute leaves it untouched.
        switch (attribute) {
            case DAQ_ATTR_NUM_CHANNELS:
                *static_cast<uint32_t *>(value) = opened.channelCount();
                break;
            case DAQ_ATTR_SAMPLE_RATE:
                *static_cast<double *>(value) = opened.sampleRate();
                break;
            case DAQ_ATTR_SAMPLES_ACQUIRED:
                *static_cast<uint64_t *>(value) = opened.samplesAcquired();
                break;
            case DAQ_ATTR_READ_POSITION:
                *static_cast<uint64_t *>(value) = opened.readPosition();
                break;
            default:
                detail = "unknown attribute " + std::to_string(attribute);
                return DAQ_ERROR_UNKNOWN_ATTRIBUTE;
        }
        return DAQ_SUCCESS;
    });
}

// Counts the table's tasks, so one that is stopped still counts until DaqClearTask removes it.
extern "C" int32_t DaqGetOpenTaskCount(uint32_t *count) {
    return runOperation("DaqGetOpenTaskCount", [&](DriverState &state, std::string &detail) {
        if (count == nullptr) {
            return nullArgument("count", detail);
        }
        *count = state.tasks.openCount();
        return DAQ_SUCCESS;
    });
}
