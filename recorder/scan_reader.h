// One scan read at a time on a thread of its own, so that a read the driver holds never holds the recorder.
//
// The main thread begins a read, waits on Descriptor() together with whatever else may end the run,
// then takes the result with End(). A read still under way when the run ends cannot be cancelled;
// the process then leaves without waiting for it (see Busy()).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScanReader {
public:
    ScanReader(uint32_t task, uint32_t channels, double timeoutSeconds);
    // Waits for the thread, so the last read begun must have ended.
    ~ScanReader();
    ScanReader(const ScanReader &) = delete;
    ScanReader &operator=(const ScanReader &) = delete;

    // False, with errno set, when the thread or its descriptor cannot be made.
    bool Open();
    void Begin();
    // Readable once the read begun has ended.
    int Descriptor() const { return doneDescriptor_; }
    // Once Descriptor() is readable: true with Values() holding one scan, else false with Failure() set.
    bool End();
    // True from Begin() until that read has ended inside the driver.
    bool Busy();
    const std::vector<double> &Values() const { return values_; }
    const std::string &Failure() const { return failure_; }

private:
    void readOnRequest();
    bool readOneScan();

    const uint32_t task_;
    const double timeoutSeconds_;
    std::vector<double> values_;
    std::string failure_;
    int doneDescriptor_ = -1;
    std::mutex mutex_;
    std::condition_variable requested_;
    bool pending_ = false;
    bool busy_ = false;
    bool succeeded_ = false;
    bool quit_ = false;
    std::thread thread_;
};
