// How the writer thread turns scans into bytes, one implementation per recording format.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "recording_setup.h"
#include "scan_queue.h"

namespace tovanek::recording {

class ScanEncoder {
public:
    virtual ~ScanEncoder() = default;
    // The file's first bytes.
    virtual std::string Opening() = 0;
    virtual void Add(const ScanQueue::Scan &scan, uint32_t aCount, uint32_t bCount) = 0;
    virtual void AddMarker(double seconds, const std::string &text) = 0;
    // Bytes held back until the next TakeBytes.
    virtual size_t PendingBytes() const = 0;
    // Appends every complete unit (rows, blocks) added since.
    virtual void TakeBytes(std::string &out) = 0;
    // Of `buffer`, of which only `written` bytes reached the file, how many end on a whole unit.
    virtual size_t WholePrefix(const std::string &buffer, size_t written) const = 0;
    // The closing bytes that say how the recording ended.
    virtual std::string Ending(const std::string &how) = 0;
};

std::unique_ptr<ScanEncoder> MakeScanEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started);
// ".tvk" or ".csv".
std::string FormatExtension(RecordingFormat format);

}  // namespace tovanek::recording
