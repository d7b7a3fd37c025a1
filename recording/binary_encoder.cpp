// Scans wait per group until the owner takes them as blocks of at most a few megabytes each.
#include "binary_encoder.h"

#include <algorithm>

#include "binary_blocks.h"
#include "binary_layout.h"

namespace tovanek::recording::binary {

namespace {

// Collects scans per group and turns them into blocks on demand. Add() stores a scan, with its
// time if the group has no device rate, and feeds the group's summaries; TakeBlocks() cuts the
// stored scans into data blocks, lets the summaries follow, puts the markers last and empties the
// buffers. Nothing here locks, so calls from different threads must not overlap.
constexpr size_t kBlockValues = 512 * 1024;  // 4 MiB of samples at most per data block

}  // namespace

BinaryEncoder::BinaryEncoder(const RecordingSetup &setup, std::chrono::system_clock::time_point started)
    : opening_(kMagic) {
    AppendMetadataBlock(opening_, MetadataText(setup, started));
    for (const RecordingGroup *group : {&setup.a, &setup.b}) {
        // A is kept even without channels, so B, if present, is at index 1.
        if (group == &setup.b && group->channels.empty()) break;
        const auto channels = static_cast<uint32_t>(group->channels.size());
        groups_.push_back(Group{channels, !(group->rateHz > 0), 0, {}, {}, SummaryBuilder(channels)});
    }
}

void BinaryEncoder::Add(uint32_t index, double seconds, const double *values) {
    if (index >= groups_.size()) return;
    Group &group = groups_[index];
    if (group.timed) group.times.push_back(seconds);
    group.values.insert(group.values.end(), values, values + group.channels);
    group.summaries.AddScan(values);
    // A timed scan of 4 channels counts 8 + 32 = 40 bytes; block headers and summaries are left
    // out.
    pendingBytes_ += (group.timed ? 8 : 0) + 8 * static_cast<size_t>(group.channels);
}

void BinaryEncoder::TakeBlocks(std::string &out) {
    std::vector<double> times;
    for (uint32_t index = 0; index < groups_.size(); ++index) {
        Group &group = groups_[index];
        const size_t scans = group.timed ? group.times.size() : group.values.size() / std::max<uint32_t>(group.channels, 1);
        // With 8 channels a block holds 524288 / 8 = 65536 scans. The outer max keeps the loop
        // below moving when the channels outnumber kBlockValues.
        const size_t perBlock = std::max<size_t>(1, kBlockValues / std::max<uint32_t>(group.channels, 1));
        for (size_t first = 0; first < scans; first += perBlock) {
            const size_t count = std::min(perBlock, scans - first);
            if (group.timed) times.assign(group.times.begin() + first, group.times.begin() + first + count);
            AppendDataBlock(out, index, group.channels, group.firstPending + first, times,
                            group.values.data() + first * group.channels, static_cast<uint32_t>(count));
        }
        // Scan numbers run on across calls, so the next call's first block continues where this
        // one ended.
        group.firstPending += scans;
        group.times.clear();
        group.values.clear();
        group.summaries.TakeBlocks(out, index);
    }
    out += markers_;
    markers_.clear();
    pendingBytes_ = 0;
}

void BinaryEncoder::AddMarker(double seconds, const std::string &text) {
    const size_t before = markers_.size();
    AppendMarkerBlock(markers_, seconds, text);
    pendingBytes_ += markers_.size() - before;
}

}  // namespace tovanek::recording::binary
