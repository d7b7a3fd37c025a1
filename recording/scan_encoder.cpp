// The two scan encoders: CSV rows as they come, binary blocks gathered between writes.
#include "scan_encoder.h"

#include "binary_blocks.h"
#include "binary_encoder.h"
#include "binary_layout.h"
#include "csv_format.h"

namespace tovanek::recording {

namespace {

// Turns scans into the bytes of a CSV or binary recording behind one interface, with the class
// picked by the setup's format. The writer thread takes the opening first, adds scans and markers,
// and drains the held bytes into its own buffer before each write. When a write fails, WholePrefix
// decides how much of that buffer stays in the file. Neither class locks, so one thread must make
// these calls.
class CsvEncoder : public ScanEncoder {
public:
    CsvEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started)
        : opening_(MetadataLines(setup, started) + HeaderRow(setup)) {}
    // Moves the string out, so only the first call yields the metadata and header.
    std::string Opening() override { return std::move(opening_); }
    void Add(const ScanQueue::Scan &scan, uint32_t aCount, uint32_t bCount) override {
        AppendRow(rows_, scan.seconds, scan.a, aCount, scan.b, bCount);
    }
    void AddMarker(double seconds, const std::string &text) override { rows_ += MarkerLine(seconds, text); }
    size_t PendingBytes() const override { return rows_.size(); }
    void TakeBytes(std::string &out) override {
        out += rows_;
        rows_.clear();
    }
    // Rows are whole up to the last line break that reached the file.
    size_t WholePrefix(const std::string &buffer, size_t written) const override {
        // Without this, written - 1 would wrap round and rfind would search bytes that never
        // reached the file.
        if (written == 0) return 0;
        // For "1,2\n3,4\n" with 6 bytes written, the search starts at index 5 and finds the break
        // at 3, so 4 bytes are kept.
        const size_t lineEnd = buffer.rfind('\n', written - 1);
        return lineEnd == std::string::npos ? 0 : lineEnd + 1;
    }
    std::string Ending(const std::string &how) override { return EndLine(how); }

private:
    std::string opening_;
    std::string rows_;
};

class BinaryScanEncoder : public ScanEncoder {
public:
    BinaryScanEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started)
        : encoder_(setup, started) {}
    std::string Opening() override { return encoder_.Opening(); }
    void Add(const ScanQueue::Scan &scan, uint32_t, uint32_t) override {
        // A scan that read both groups becomes two adds with the same time; a null group adds
        // nothing.
        if (scan.a != nullptr) encoder_.Add(0, scan.seconds, scan.a);
        if (scan.b != nullptr) encoder_.Add(1, scan.seconds, scan.b);
    }
    void AddMarker(double seconds, const std::string &text) override { encoder_.AddMarker(seconds, text); }
    size_t PendingBytes() const override { return encoder_.PendingBytes(); }
    void TakeBytes(std::string &out) override { encoder_.TakeBlocks(out); }
    // A block cut short is dropped with every block after it in the same write: the write is undone.
    size_t WholePrefix(const std::string &, size_t) const override { return 0; }
    // Built without encoder_, so samples still pending there are not in it: a normal finish
    // flushes them first.
    std::string Ending(const std::string &how) override {
        std::string end;
        binary::AppendEndBlock(end, how);
        return end;
    }

private:
    binary::BinaryEncoder encoder_;
};

}  // namespace

std::unique_ptr<ScanEncoder> MakeScanEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started) {
    if (setup.format == RecordingFormat::Csv) return std::make_unique<CsvEncoder>(setup, started);
    return std::make_unique<BinaryScanEncoder>(setup, started);
}

std::string FormatExtension(RecordingFormat format) {
    return format == RecordingFormat::Csv ? ".csv" : std::string(binary::kExtension);
}

}  // namespace tovanek::recording
