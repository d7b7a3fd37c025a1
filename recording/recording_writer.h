// The writer thread of one recording file: scans in through a bounded queue, whole rows or blocks out,
// synced often.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "message_queue.h"
#include "recording_setup.h"
#include "scan_encoder.h"
#include "scan_scaler.h"
#include "scan_queue.h"

namespace tovanek::recording {

class RecordingWriter {
public:
    // Takes `fd`, open for writing; the opening of the setup's format (CSV's metadata lines and header
    // row, or the binary magic and metadata block) is its first bytes.
    RecordingWriter(int fd, std::string path, const RecordingSetup &setup,
                    std::chrono::system_clock::time_point started, MessageQueue &messages);
    // Ends the file as "closed" if Finish was not called.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter &) = delete;
    RecordingWriter &operator=(const RecordingWriter &) = delete;

    // Never blocks or allocates. A null group was not read on this scan.
    void Add(double seconds, const double *a, uint32_t aCount, const double *b, uint32_t bCount) noexcept;
    // Queues a marker for the writer thread; takes a lock that the writer holds only to take markers.
    void AddMarker(double seconds, std::string text);
    // Writes what is queued, the closing line or block saying `how`, syncs and closes the file.
    void Finish(const std::string &how);

    const std::string &Path() const { return path_; }
    uint64_t BytesWritten() const { return bytesWritten_.load(std::memory_order_relaxed); }
    // True once the recording stopped by itself; the message names the file and the cause.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    std::string FailureMessage() const;

private:
    // What a failure left of the file: only a whole one gets the closing line and keeps its rows.
    enum class FileLeft { Whole, Deleted, CutShort };

    void Run();
    bool TakeScan();
    void TakeMarkers();
    bool DropScan();
    bool Flush(std::string &buffer);
    void SyncAndCheck();
    bool FileIntact();
    void Fail(const std::string &writeCause, FileLeft left = FileLeft::Whole);
    static const char *Consequence(FileLeft left);
    void WriteEndLine(const std::string &how);

    const int fd_;
    const std::string path_;
    const bool regularFile_;
    ScanQueue queue_;
    MessageQueue &messages_;
    std::unique_ptr<ScanEncoder> encoder_;
    const size_t writeChunk_;
    ScanScaler scalerA_;
    ScanScaler scalerB_;
    std::counting_semaphore<> scansWaiting_{0};
    std::atomic<bool> finishing_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> overflowed_{false};
    std::atomic<bool> mismatched_{false};
    std::atomic<uint64_t> bytesWritten_{0};
    std::mutex markersMutex_;
    std::vector<std::pair<double, std::string>> markers_;
    mutable std::mutex failureMutex_;
    std::string failureMessage_;
    std::string how_;
    std::chrono::steady_clock::time_point lastSync_;
    std::thread thread_;
};

}  // namespace tovanek::recording
