// The binary reader indexes block headers at open and reads payloads only when asked.
//
// Opening walks the headers (each checked by its own CRC) and the small heads of data and summary
// blocks, so a file of any size opens after reading a few bytes per block. A payload's CRC is checked
// the first time it is read; the last block's at once. The walk stops cleanly at a torn tail: a block
// running past the end of the file, a last block whose checksum fails, or nothing but zeros where the
// next header should be. Anything else that is wrong is damage, reported with its byte offset.
#include "binary_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "binary_layout.h"
#include "binary_metadata.h"

namespace tovanek::recording {

namespace {

using namespace binary;

// Where a block lies and what it covers. The header sits directly before the payload, so payload -
// kHeaderSize gives its offset for error messages.
struct BlockRef {
    uint64_t payload;   // offset of the payload in the file
    uint32_t length;
    uint32_t crc;
    uint64_t first;     // first scan, or first bucket
    uint32_t count;     // scans, or buckets
    bool timed;
    bool verified;
};

// Each run of blocks is in order and without gaps: TakeData and TakeSummary accept a block only if
// it starts at the count reached so far, kept in scans and, per level, in buckets.
struct GroupIndex {
    std::vector<BlockRef> data;
    uint64_t scans = 0;
    std::vector<std::vector<BlockRef>> levels;
    std::vector<uint64_t> buckets;
};

// Owns the file descriptor. Reading changes state too: Payload moves payload_, refills cache slots
// and marks blocks verified, all without a lock.
class BinaryReader : public RecordingReader {
public:
    BinaryReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) { info_.format = RecordingFormat::Binary; }
    ~BinaryReader() override { close(fd_); }

    bool Open(std::string &error);
    const RecordingInfo &Info() const override { return info_; }
    uint64_t SampleCount(size_t group) const override { return group < groups_.size() ? groups_[group].scans : 0; }
    bool ReadSamples(size_t group, uint64_t first, uint64_t count, std::vector<double> &seconds,
                     std::vector<double> &values, std::string &error) override;
    // Walk resumes at walked_, so only blocks not yet indexed are looked at, including one that
    // was an incomplete tail last time.
    bool Refresh(std::string &error) override { return Walk(error); }

protected:
    std::vector<uint64_t> SummaryLevels() const override { return levels_; }
    // Does not check its arguments, unlike SampleCount; group and level must exist.
    uint64_t SummaryBuckets(size_t group, size_t level) const override { return groups_[group].buckets[level]; }
    bool FoldBuckets(size_t group, size_t level, uint64_t first, uint64_t count, std::vector<MinMax> &range,
                     std::string &error) override;

private:
    bool Walk(std::string &error);
    bool TakeBlock(std::string_view kind, BlockRef block, std::string &error);
    bool TakeMetadata(BlockRef block, std::string &error);
    bool TakeData(BlockRef block, std::string &error);
    bool TakeSummary(BlockRef block, std::string &error);
    bool TakeText(std::string_view kind, BlockRef block, std::string &error);
    bool ReadAt(uint64_t offset, size_t size, char *into, std::string &error) const;
    bool Payload(BlockRef &block, std::string &error);
    bool OnlyZerosFrom(uint64_t offset, uint64_t size) const;
    bool Fail(uint64_t offset, const std::string &why, std::string &error) const;

    const int fd_;
    const std::string path_;
    RecordingInfo info_;
    std::vector<uint64_t> levels_;
    std::vector<GroupIndex> groups_;
    uint64_t walked_ = kMagicSize;  // everything before is indexed
    // The last few payloads read, so that a window's charts reading both groups' samples and summaries in
    // turn do not read the same blocks again each time; payload_ is the one Payload just gave.
    struct CachedPayload {
        uint64_t at = 0;  // 0: holds nothing
        // Taken from the rising uses_ counter; a slot not yet used has 0 and is therefore filled
        // first.
        uint64_t lastUse = 0;
        std::vector<char> bytes;
    };
    static constexpr size_t kCachedPayloads = 4;
    std::array<CachedPayload, kCachedPayloads> cache_;
    uint64_t uses_ = 0;
    // Points into a slot of cache_, which a later Payload call may refill, so the bytes must be
    // used or copied before the next call.
    const std::vector<char> *payload_ = nullptr;
};

bool BinaryReader::Fail(uint64_t offset, const std::string &why, std::string &error) const {
    error = path_ + ": byte " + std::to_string(offset) + ": " + why;
    return false;
}

// pread may give fewer bytes than asked, so the loop goes on from where it stopped and repeats a
// call cut off by a signal. Getting 0 bytes means the file has shrunk since its size was taken.
bool BinaryReader::ReadAt(uint64_t offset, size_t size, char *into, std::string &error) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(offset + done, std::string("cannot be read: ") + std::strerror(errno), error);
        if (got == 0) return Fail(offset + done, "the file ends here, shorter than it was", error);
        done += static_cast<size_t>(got);
    }
    return true;
}

bool BinaryReader::OnlyZerosFrom(uint64_t offset, uint64_t size) const {
    char chunk[4096];
    std::string ignored;
    for (uint64_t at = offset; at < size; at += sizeof chunk) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        // A read error counts as "not zeros", so the caller reports damage rather than a harmless
        // tail.
        if (!ReadAt(at, part, chunk, ignored)) return false;
        if (std::any_of(chunk, chunk + part, [](char c) { return c != 0; })) return false;
    }
    return true;
}

bool BinaryReader::Open(std::string &error) {
    char magic[kMagicSize];
    struct stat status{};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return Fail(0, "is not a regular file", error);
    if (status.st_size < static_cast<off_t>(kMagicSize) || !ReadAt(0, kMagicSize, magic, error))
        return Fail(0, "too short to be a recording", error);
    // The leading bytes tell whether this is a recording at all, the rest which version, so that
    // each case gets its own message.
    if (std::string_view(magic, 6) != kMagic.substr(0, 6)) return Fail(0, "not a binary recording", error);
    if (std::string_view(magic, kMagicSize) != kMagic)
        return Fail(6, "format version " + std::to_string(GetU32(magic + 4) >> 16) + " is newer than this program reads", error);
    if (!Walk(error)) return false;
    // Walk also returns true at a torn tail, even when the metadata block itself is cut short.
    // ParseMetadata demands at least one group, so no groups here means no metadata was taken.
    if (info_.groups.empty()) return Fail(kMagicSize, "the metadata block is missing or cut short", error);
    return true;
}

// walked_ moves on only after a block has been taken. At a torn tail it stays put and the result
// is still true, with info_.tail telling what was found; the next Refresh tries the same offset
// again.
bool BinaryReader::Walk(std::string &error) {
    struct stat status{};
    if (fstat(fd_, &status) != 0) return Fail(walked_, std::string("cannot be read: ") + std::strerror(errno), error);
    // The size is fixed for this walk; bytes appended meanwhile wait for the next one.
    const auto size = static_cast<uint64_t>(status.st_size);
    info_.tail.clear();
    while (walked_ < size) {
        char header[kHeaderSize];
        if (size - walked_ < kHeaderSize) {
            info_.tail = "byte " + std::to_string(walked_) + ": a block header cut short";
            return true;
        }
        if (!ReadAt(walked_, kHeaderSize, header, error)) return false;
        // The first 12 bytes are the kind, the payload's length and the payload's CRC, and the
        // header's own CRC follows them. The length is not used until this check has passed.
        if (Crc32(header, 12) != GetU32(header + 12)) {
            if (!OnlyZerosFrom(walked_, size)) return Fail(walked_, "a block header is damaged", error);
            info_.tail = "byte " + std::to_string(walked_) + ": zeros where a block should begin";
            return true;
        }
        const uint32_t length = GetU32(header + 4);
        // Comes before Payload, which sizes its buffer by this length.
        if (length > kMaxPayload || length % 8 != 0)
            return Fail(walked_, "a block claims " + std::to_string(length) + " bytes, which no recording writes", error);
        const uint64_t end = walked_ + kHeaderSize + length;
        if (end > size) {
            info_.tail = "byte " + std::to_string(walked_) + ": the last block is incomplete";
            return true;
        }
        BlockRef block{walked_ + kHeaderSize, length, GetU32(header + 8), 0, 0, false, false};
        std::string torn;
        // Only a block that ends exactly at the end of the file can be torn rather than damaged.
        // The metadata block is left out, because without it nothing can be read: TakeMetadata
        // reports its bad checksum as an error. Success sets block.verified, and the copy put into
        // the index keeps it, so the CRC is not computed again.
        if (end == size && walked_ != kMagicSize && !Payload(block, torn)) {
            info_.tail = "byte " + std::to_string(walked_) + ": the last block is torn: its checksum does not match";
            return true;
        }
        if (!TakeBlock(std::string_view(header, 4), block, error)) return false;
        walked_ = end;
    }
    return true;
}

bool BinaryReader::TakeBlock(std::string_view kind, BlockRef block, std::string &error) {
    // walked_ still stands at the block being taken, so kMagicSize means the first one. The later
    // steps need the groups and levels from the metadata to check their blocks against.
    if (walked_ == kMagicSize && kind != kMetadata) return Fail(walked_, "the file does not begin with its metadata", error);
    if (kind == kMetadata) return TakeMetadata(block, error);
    if (kind == kData) return TakeData(block, error);
    if (kind == kSummary) return TakeSummary(block, error);
    if (kind == kMarker || kind == kEnd) return TakeText(kind, block, error);
    return true;  // a kind a later version writes
}

bool BinaryReader::TakeMetadata(BlockRef block, std::string &error) {
    const uint64_t header = block.payload - kHeaderSize;
    if (walked_ != kMagicSize) return Fail(header, "a second metadata block", error);
    if (block.length > kMaxTextPayload || block.length < 8) return Fail(header, "the metadata block has a wrong size", error);
    if (!Payload(block, error)) return false;
    const uint32_t textLength = GetU32(payload_->data());
    // The length was checked to be at least 8, so the subtraction cannot wrap. In a block of 24
    // bytes the text may take up to 16; what is left over is ignored.
    if (textLength > block.length - 8) return Fail(block.payload, "the metadata text runs past its block", error);
    std::string why;
    if (!ParseMetadata(std::string_view(payload_->data() + 8, textLength), info_, levels_, why))
        return Fail(block.payload, why, error);
    // Sized to match info_ and levels_, so that a group or level number checked against these
    // vectors is also valid for info_.groups.
    groups_.resize(info_.groups.size());
    for (GroupIndex &group : groups_) {
        group.levels.resize(levels_.size());
        group.buckets.resize(levels_.size());
    }
    return true;
}

// Reads only the head and leaves the payload's CRC to the first real read. The head's fields are
// therefore held against the metadata and the index before the block is added.
bool BinaryReader::TakeData(BlockRef block, std::string &error) {
    const uint64_t header = block.payload - kHeaderSize;
    char head[kDataHead];
    if (block.length < kDataHead) return Fail(header, "a data block too short for its head", error);
    if (!ReadAt(block.payload, kDataHead, head, error)) return false;
    const uint32_t group = GetU32(head);
    block.count = GetU32(head + 4);
    block.first = GetU64(head + 16);
    block.timed = (GetU32(head + 12) & kHasTimes) != 0;
    if (group >= groups_.size()) return Fail(header, "a data block of group " + std::to_string(group) + ", which the file does not have", error);
    const GroupInfo &info = info_.groups[group];
    const uint64_t channels = info.channels.size();
    if (GetU32(head + 8) != channels) return Fail(header, "a data block of group " + info.name + " with the wrong channel count", error);
    // A group with a rate gets its times from the scan number and must store none; a group without
    // a rate must store one per scan. Both mismatches are refused.
    if (block.timed != !(info.rateHz > 0)) return Fail(header, "a data block of group " + info.name + " with or without times against its clock", error);
    // Keeps the run free of gaps and overlaps, which Containing needs for its binary search.
    if (block.first != groups_[group].scans) return Fail(header, "a data block of group " + info.name + " out of sequence: scan " + std::to_string(block.first) + " where " + std::to_string(groups_[group].scans) + " was due", error);
    // With times and 2 channels a scan takes 8 + 16 = 24 bytes, so 100 scans need 2400 bytes after
    // the head. ReadSamples relies on this when it copies without further bounds checks.
    if (kDataHead + block.count * ((block.timed ? 8 : 0) + 8 * channels) != block.length)
        return Fail(header, "a data block whose size does not match its " + std::to_string(block.count) + " scans", error);
    groups_[group].data.push_back(block);
    groups_[group].scans += block.count;
    return true;
}

bool BinaryReader::TakeSummary(BlockRef block, std::string &error) {
    const uint64_t header = block.payload - kHeaderSize;
    char head[kSummaryHead];
    if (block.length < kSummaryHead) return Fail(header, "a summary block too short for its head", error);
    if (!ReadAt(block.payload, kSummaryHead, head, error)) return false;
    const uint32_t group = GetU32(head);
    const uint32_t level = GetU32(head + 4);
    block.count = GetU32(head + 12);
    block.first = GetU64(head + 16);
    if (group >= groups_.size() || level >= levels_.size())
        return Fail(header, "a summary block of a group or level the file does not have", error);
    const uint64_t channels = info_.groups[group].channels.size();
    if (GetU32(head + 8) != channels || kSummaryHead + block.count * 16 * channels != block.length)
        return Fail(header, "a summary block whose size does not match its channels and buckets", error);
    // Buckets are numbered separately for each group and level, so summary blocks of different
    // levels may be mixed in the file.
    if (block.first != groups_[group].buckets[level]) return Fail(header, "a summary block out of sequence", error);
    groups_[group].levels[level].push_back(block);
    groups_[group].buckets[level] += block.count;
    return true;
}

bool BinaryReader::TakeText(std::string_view kind, BlockRef block, std::string &error) {
    const uint64_t header = block.payload - kHeaderSize;
    // A marker has its time, 8 bytes, ahead of the text length; an end block starts with the
    // length. A marker's text thus begins at byte 16, an end block's at byte 8.
    const size_t lead = kind == kMarker ? 8 : 0;
    if (block.length > kMaxTextPayload || block.length < lead + 8) return Fail(header, "a text block has a wrong size", error);
    if (!Payload(block, error)) return false;
    const uint32_t textLength = GetU32(payload_->data() + lead);
    if (textLength > block.length - lead - 8) return Fail(block.payload, "a text runs past its block", error);
    const std::string text(payload_->data() + lead + 8, textLength);
    if (kind == kEnd) {
        // A later end block replaces the text of an earlier one.
        info_.ended = text;
        return true;
    }
    if (info_.markers.size() >= kMaxMarkers) return Fail(header, "more than 100000 markers, which no recording writes", error);
    double seconds = 0;
    std::memcpy(&seconds, payload_->data(), 8);
    info_.markers.push_back(Marker{seconds, text});
    return true;
}

// Points payload_ at a block's payload, read unless cached, checking its CRC the first time.
bool BinaryReader::Payload(BlockRef &block, std::string &error) {
    for (CachedPayload &cached : cache_) {
        // An unverified block is not looked up, so its first use goes through the read and the CRC
        // check below.
        if (!block.verified || cached.at != block.payload || cached.bytes.size() != block.length) continue;
        cached.lastUse = ++uses_;
        payload_ = &cached.bytes;
        return true;
    }
    // Takes the slot unused for longest.
    CachedPayload &slot = *std::min_element(cache_.begin(), cache_.end(), [](const CachedPayload &a, const CachedPayload &b) { return a.lastUse < b.lastUse; });
    // Marked empty until the read and the check have succeeded; otherwise a failure would leave
    // the old offset beside overwritten bytes. 0 cannot be a real payload offset, as the magic and
    // a header come first.
    slot.at = 0;
    slot.lastUse = ++uses_;
    slot.bytes.resize(block.length);
    payload_ = &slot.bytes;
    if (!ReadAt(block.payload, block.length, slot.bytes.data(), error)) return false;
    if (!block.verified && Crc32(slot.bytes.data(), block.length) != block.crc)
        return Fail(block.payload - kHeaderSize, "a block's checksum does not match: the file is damaged here", error);
    // Set on the caller's block. Reads pass the index entry itself, so the check is done once even
    // if the payload is later dropped from the cache and read again.
    block.verified = true;
    slot.at = block.payload;
    return true;
}

// The block holding `index` of a run of blocks that follow each other without a gap.
BlockRef *Containing(std::vector<BlockRef> &blocks, uint64_t index) {
    // Finds the first block that begins after index; the one before it is the answer. With blocks
    // beginning at 0, 100 and 250, index 120 finds 250 and gives the block at 100. An index past
    // the end still gives the last block, so callers must keep within the run. Of blocks with the
    // same start the last is chosen, which passes over empty ones.
    auto after = std::upper_bound(blocks.begin(), blocks.end(), index,
                                  [](uint64_t wanted, const BlockRef &block) { return wanted < block.first; });
    return after == blocks.begin() ? nullptr : &*(after - 1);
}

// Gives one entry in seconds per scan and the values scan by scan, with a scan's channels side by
// side. If a block cannot be read, both vectors keep what the blocks before it gave.
bool BinaryReader::ReadSamples(size_t group, uint64_t first, uint64_t count, std::vector<double> &seconds,
                               std::vector<double> &values, std::string &error) {
    seconds.clear();
    values.clear();
    // first is compared before the subtraction, which therefore cannot wrap, and count is held
    // against the remainder so that no sum can overflow.
    if (group >= groups_.size() || first > groups_[group].scans || count > groups_[group].scans - first) {
        error = path_ + ": the span asked for is outside the recording";
        return false;
    }
    const GroupInfo &info = info_.groups[group];
    const size_t channels = info.channels.size();
    for (uint64_t at = first; at < first + count;) {
        BlockRef *block = Containing(groups_[group].data, at);
        if (block == nullptr || !Payload(*block, error)) return false;
        // Asking for 50 scans from 90 with blocks of 100: the first pass skips 90 and takes 10,
        // the second skips 0 and takes 40.
        const uint64_t skip = at - block->first;
        const uint64_t take = std::min<uint64_t>(block->count - skip, first + count - at);
        const char *timesStart = payload_->data() + kDataHead;
        // The times of all the block's scans come before its values, so the whole count is stepped
        // over, not just the scans taken.
        const char *valuesStart = timesStart + (block->timed ? 8 * static_cast<size_t>(block->count) : 0);
        for (uint64_t i = 0; i < take; ++i) {
            // Scan 500 at 1000 Hz is at 0.5 s. In a timed block the quotient is replaced by the
            // stored time.
            double time = static_cast<double>(at + i) / info.rateHz;
            if (block->timed) std::memcpy(&time, timesStart + 8 * (skip + i), 8);
            seconds.push_back(time);
        }
        const size_t offset = static_cast<size_t>(skip * channels * 8);
        const size_t before = values.size();
        values.resize(before + static_cast<size_t>(take * channels));
        std::memcpy(values.data() + before, valuesStart + offset, static_cast<size_t>(take * channels * 8));
        at += take;
    }
    return true;
}

// Folds into range, which must have one entry per channel of the group, since its size also sets
// the stride through the payload. The span is not checked here: it must lie within SummaryBuckets.
bool BinaryReader::FoldBuckets(size_t group, size_t level, uint64_t first, uint64_t count, std::vector<MinMax> &range,
                               std::string &error) {
    const size_t channels = range.size();
    for (uint64_t at = first; at < first + count;) {
        BlockRef *block = Containing(groups_[group].levels[level], at);
        if (block == nullptr || !Payload(*block, error)) return false;
        const uint64_t skip = at - block->first;
        const uint64_t take = std::min<uint64_t>(block->count - skip, first + count - at);
        // A bucket holds a minimum and a maximum, 16 bytes, for each channel. With 3 channels,
        // skipping 2 buckets steps over 96 bytes.
        const char *start = payload_->data() + kSummaryHead + skip * channels * 16;
        for (uint64_t i = 0; i < take * channels; ++i) {
            double minMax[2];
            std::memcpy(minMax, start + 16 * i, 16);
            if (minMax[0] > minMax[1]) continue;  // a bucket without a number
            // The pairs run through the channels bucket by bucket: with 3 channels, i = 7 is
            // channel 1 of the third bucket taken.
            FoldValue(range[i % channels], minMax[0]);
            FoldValue(range[i % channels], minMax[1]);
        }
        at += take;
    }
    return true;
}

}  // namespace

std::unique_ptr<RecordingReader> OpenBinaryRecording(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    // From here the reader owns fd, so a failed Open closes it through the destructor.
    auto reader = std::make_unique<BinaryReader>(fd, path);
    if (!reader->Open(error)) return nullptr;
    return reader;
}

}  // namespace tovanek::recording
