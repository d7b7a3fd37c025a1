// Recording fakes of the run time and the driver: every platform call the program makes is written
// down in order, and each answer can be scripted, so that a test compares whole call sequences.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RecordingPlatform {
    std::vector<std::string> calls;

    // Answers, by control id: text, double or unsigned controls.
    std::map<int, std::string> texts;
    std::map<int, double> doubles;
    std::map<int, uint32_t> unsignedValues;

    // Channel count the driver reports for the Nth task created (1-based); handles are 100 + N.
    std::map<int, uint32_t> channelCounts;
    // Status of the Nth call of an operation, e.g. {"DaqAddVoltageChannels", 2} -> -11.
    std::map<std::pair<std::string, int>, int32_t> statuses;
    std::string errorText = "driver text";
    // What DaqGetConnectingMachines names when a scripted status says machines are still connecting.
    std::string connectingMachines = "bench2";

    // Device-clocked tasks, by handle: the rate the device keeps for the rate asked (the rate asked when
    // not given), the scans each read of all available finds in turn (none when the list runs out), and a
    // shift of the position the driver reports for a read, which the program must refuse.
    std::map<uint32_t, double> rateKept;
    std::map<uint32_t, std::vector<int32_t>> scansArriving;
    std::map<uint32_t, int64_t> positionShift;
    std::map<uint32_t, double> clockRate;
    std::map<uint32_t, uint64_t> scansTaken;
    std::map<uint32_t, uint64_t> latestReadPosition;

    std::map<std::string, int> callCounts;
    int tasksCreated = 0;

    void Reset();
    int32_t Answer(const std::string &operation);
};

extern RecordingPlatform platform;

// Makes the Nth allocation from now on fail (1-based); 0 disarms. Counts allocations since arming.
void FailAllocation(int nth);
int AllocationsSinceArming();
