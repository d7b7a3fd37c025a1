// The binary format read back: what the writer thread wrote, summaries against the samples, a file still
// growing, and damaged or hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "binary_blocks.h"
#include "binary_layout.h"
#include "recording.h"
#include "recording_files.h"
#include "recording_reader.h"
#include "temp_folder.h"

using namespace tovanek::recording;

namespace {

using namespace std::chrono_literals;

// Writes binary recordings, opens them again and compares what the reader returns with the samples
// that went in. One test runs the real writer thread; the others write bytes from
// MakeBinaryRecording or from the block helpers below, so they can cut, change or invent content
// at a chosen place. SampleValue gives the expected number for a scan and channel, which lets each
// test recompute the values instead of keeping a copy.
std::unique_ptr<RecordingReader> OpenOrFail(const std::string &path) {
    std::string error;
    auto reader = OpenRecording(path, error);
    EXPECT_TRUE(reader) << error;
    return reader;
}

// One time per scan, but one value per scan and channel, stored scan by scan: with n channels,
// channel i of scan s is at values[s * n + i].
struct Span {
    std::vector<double> seconds;
    std::vector<double> values;
};

Span ReadAll(RecordingReader &reader, size_t group) {
    Span span;
    std::string error;
    EXPECT_TRUE(reader.ReadSamples(group, 0, reader.SampleCount(group), span.seconds, span.values, error)) << error;
    return span;
}

// The writer stores each value in its group's unit: scale × volts + offset.
double StoredValue(const RecordingSetup &setup, size_t group, uint32_t channel, double volts) {
    const auto &scalings = (group == 0 ? setup.a : setup.b).scalings;
    // Channels beyond the end of the list use the default scaling. With the setup below, 0.25 V on
    // the second channel of group A is stored as 1000 × 0.25 + 0.5 = 250.5, while the third
    // channel has no entry and keeps its volts.
    const ChannelScaling scaling = channel < scalings.size() ? scalings[channel] : ChannelScaling{};
    return scaling.scale * volts + scaling.offset;
}

TEST(BinaryRecording, TheWriterThreadsFileHoldsEveryScanExactlyWithItsMetadata) {
    TempFolder folder;
    RecordingSetup setup = SetupWithChannels(3, 2);
    setup.folder = folder.Path();
    setup.a.unit = "mV";
    setup.a.scalings = {{1000, 0}, {1000, 0.5}};
    ASSERT_TRUE(RecordingBegin(setup));
    std::vector<double> a(3), b(2);
    for (int scan = 0; scan < 500; ++scan) {
        for (uint32_t i = 0; i < 3; ++i) a[i] = SampleValue(scan, i);
        for (uint32_t i = 0; i < 2; ++i) b[i] = SampleValue(scan, 100 + i);
        // A null pointer means the group has no values in this scan. Group A skips every fifth
        // scan and keeps 400 of 500; group B skips every third and keeps 334, so the two groups
        // have different lengths and times.
        RecordingAddScan(scan * 0.001 + 1e-7, scan % 5 == 4 ? nullptr : a.data(), 3, scan % 3 == 2 ? nullptr : b.data(), 2);
        // The line break checks that marker text comes back whole even when it spans lines.
        if (scan == 250) RecordingAddMarker(0.25, "valve\nopen");
        // The short pauses give the writer thread time to work while scans are still being added.
        if (scan % 100 == 0) std::this_thread::sleep_for(1ms);
    }
    const std::string path = RecordingStatus().path;
    RecordingEnd("stopped");
    ASSERT_EQ(path.substr(path.size() - 4), ".tvk");

    const auto reader = OpenOrFail(path);
    ASSERT_TRUE(reader);
    const RecordingInfo &info = reader->Info();
    EXPECT_EQ(info.version, "test");
    EXPECT_EQ(info.ended, "stopped");
    EXPECT_EQ(info.tail, "");
    // The length of a UTC time with milliseconds, such as 2026-12-16T15:30:12.345Z.
    EXPECT_EQ(info.started.size(), 24u);
    ASSERT_EQ(info.groups.size(), 2u);
    EXPECT_EQ(info.groups[0].channels[1].name, "Sim1/ai1");
    EXPECT_EQ(info.groups[0].channels[1].unit, "mV");
    EXPECT_EQ(info.groups[0].channels[1].scale, 1000);
    EXPECT_EQ(info.groups[0].channels[1].offset, 0.5);
    EXPECT_EQ(info.groups[0].channels[2].scale, 1);
    EXPECT_EQ(info.groups[1].channels[0].unit, "V");
    EXPECT_EQ(info.groups[1].channels[0].minimum, -5);
    EXPECT_EQ(info.groups[1].intervalMs, 3);
    ASSERT_EQ(info.markers.size(), 1u);
    EXPECT_EQ(info.markers[0].seconds, 0.25);
    EXPECT_EQ(info.markers[0].text, "valve\nopen");
    for (size_t group = 0; group < 2; ++group) {
        const Span span = ReadAll(*reader, group);
        const uint32_t channels = group == 0 ? 3 : 2;
        size_t at = 0;
        for (int scan = 0; scan < 500; ++scan) {
            // Must mirror the null pointers passed while recording, because the position in the
            // file advances only for scans the group really stored.
            if (group == 0 ? scan % 5 == 4 : scan % 3 == 2) continue;
            ASSERT_LT(at, span.seconds.size());
            // Compared exactly: the added 1e-7 s would vanish if times were rounded to
            // microseconds.
            EXPECT_EQ(span.seconds[at], scan * 0.001 + 1e-7);
            for (uint32_t i = 0; i < channels; ++i)
                ASSERT_EQ(span.values[at * channels + i], StoredValue(setup, group, i, SampleValue(scan, (group == 0 ? 0 : 100) + i))) << scan;
            ++at;
        }
        // Catches extra scans at the end, which the loop above would not notice.
        EXPECT_EQ(at, span.seconds.size());
    }
}

// Brute force from the samples themselves.
std::vector<MinMax> Expected(const Span &span, size_t channels, uint64_t first, uint64_t perPoint, uint64_t points) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<MinMax> expected;
    const uint64_t total = span.seconds.size();
    // Stops at the end of the samples even if more points were asked for, so the result can be
    // shorter than points × channels. From scan 69990 of 70000 with 64 per point, one point of 10
    // scans is made and the other two are left out.
    for (uint64_t point = 0; point < points && first < total; ++point, first += perPoint) {
        // NaN marks a range that has taken no value yet; the first folded value replaces it.
        std::vector<MinMax> range(channels, MinMax{kNaN, kNaN});
        for (uint64_t scan = first; scan < std::min(total, first + perPoint); ++scan)
            for (size_t i = 0; i < channels; ++i) FoldValue(range[i], span.values[scan * channels + i]);
        expected.insert(expected.end(), range.begin(), range.end());
    }
    return expected;
}

TEST(BinaryRecording, SummariesAgreeWithTheSamplesAtEveryResolutionAndOffset) {
    TempFolder folder;
    const MadeRecording made = MakeBinaryRecording(70000, 2, 1, 9000);
    WriteBytes(folder / "run.tvk", made.bytes);
    const auto reader = OpenOrFail(folder / "run.tvk");
    ASSERT_TRUE(reader);
    const Span all = ReadAll(*reader, 0);
    // Starts and widths are mostly not aligned with each other, and some ranges run past the end.
    // Fourteen points of 5000 from scan 1 leave 4999 scans for the last, and 300000 per point
    // covers the whole recording at once.
    const struct {
        uint64_t first, perPoint, points;
    } cases[] = {{0, 1, 50}, {5, 63, 40}, {0, 64, 100}, {100, 1000, 70}, {70, 1024, 60}, {1, 5000, 14},
                 {0, 16384, 5}, {333, 17000, 5}, {0, 70000, 1}, {0, 300000, 1}, {69990, 64, 3}};
    for (const auto &c : cases) {
        std::vector<MinMax> got;
        std::string error;
        ASSERT_TRUE(reader->ReadSummary(0, c.first, c.perPoint, c.points, got, error)) << error;
        const std::vector<MinMax> expected = Expected(all, 2, c.first, c.perPoint, c.points);
        ASSERT_EQ(got.size(), expected.size()) << c.first << " by " << c.perPoint;
        for (size_t i = 0; i < got.size(); ++i) {
            // Exact equality also rejects a NaN left in a summary, since NaN does not equal
            // itself.
            ASSERT_EQ(got[i].minimum, expected[i].minimum) << c.first << " by " << c.perPoint << ", entry " << i;
            ASSERT_EQ(got[i].maximum, expected[i].maximum) << c.first << " by " << c.perPoint << ", entry " << i;
        }
    }
}

TEST(BinaryRecording, AFileStillBeingWrittenIsReadToItsLastWholeBlockAndGrowsOnRefresh) {
    TempFolder folder;
    const MadeRecording made = MakeBinaryRecording(3000, 2, 0, 1000, false);
    const std::string path = folder / "growing.tvk";
    // Keeps the first block of 1000 scans and 20 bytes of what follows: a 16-byte header and 4
    // bytes of payload, as if the writer had been caught in the middle of a block.
    WriteBytes(path, made.bytes.substr(0, made.blockEnds[0] + 20));
    const auto reader = OpenOrFail(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->SampleCount(0), 1000u);
    EXPECT_NE(reader->Info().tail.find("incomplete"), std::string::npos) << reader->Info().tail;
    EXPECT_EQ(reader->Info().ended, "");

    // The longer content begins with the same bytes, so for the open reader the file has simply
    // grown.
    WriteBytes(path, made.bytes);
    std::string error;
    ASSERT_TRUE(reader->Refresh(error)) << error;
    EXPECT_EQ(reader->SampleCount(0), 3000u);
    EXPECT_EQ(reader->Info().tail, "");
    EXPECT_EQ(ReadAll(*reader, 0).values.back(), SampleValue(2999, 1));
}

// Cut anywhere, a file opens with the scans of its whole blocks, or says why not at which byte.
TEST(BinaryRecording, CutShortAnywhereItOpensWithItsWholeBlocksOrSaysWhere) {
    TempFolder folder;
    const MadeRecording made = MakeBinaryRecording(300, 2, 1, 40);
    const std::string path = folder / "cut.tvk";
    // Steps of 7 share no factor with 8, so over the file the cuts fall at every offset within an
    // 8-byte word without trying each size.
    for (size_t size = 0; size < made.bytes.size(); size += 7) {
        WriteBytes(path, made.bytes.substr(0, size));
        std::string error;
        const auto reader = OpenRecording(path, error);
        if (!reader) {
            EXPECT_EQ(error.rfind(path + ": byte ", 0), 0u) << error;
            // Failing to open is acceptable only while the first data block is incomplete.
            EXPECT_LT(size, made.blockEnds.front()) << "a file with whole data blocks must open: " << error;
            continue;
        }
        // Counts the ends at or below the cut, so a cut exactly at an end includes that block.
        // With 40 scans per take, 300 scans make seven full takes and a last one of 20, hence the
        // limit of 300 below.
        const uint64_t wholeTakes = std::upper_bound(made.blockEnds.begin(), made.blockEnds.end(), size) - made.blockEnds.begin();
        EXPECT_GE(reader->SampleCount(0), std::min<uint64_t>(300, 40 * wholeTakes)) << size;
        // One take more is allowed, because group 0's part of the next take may be whole before
        // the take itself is.
        EXPECT_LE(reader->SampleCount(0), std::min<uint64_t>(300, 40 * (wholeTakes + 1))) << size;
        EXPECT_EQ(reader->Info().ended, "");
        const Span span = ReadAll(*reader, 0);
        // Group 0 has two channels, so value i belongs to scan i / 2 and channel i % 2.
        for (size_t i = 0; i < span.values.size(); ++i) ASSERT_EQ(span.values[i], SampleValue(i / 2, i % 2)) << size;
    }
}

// A flipped byte is found: the file does not open, a read of the damaged block fails, or the damaged last
// block is left out as a torn tail. No changed value is ever handed out.
TEST(BinaryRecording, AFlippedByteIsNeverReadAsAValue) {
    TempFolder folder;
    const MadeRecording made = MakeBinaryRecording(300, 2, 1, 40);
    const std::string path = folder / "flipped.tvk";
    for (size_t at = 0; at < made.bytes.size(); at += 5) {
        std::string bytes = made.bytes;
        // XOR with a nonzero constant changes the byte whatever it was, so each round really tests
        // damage.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        WriteBytes(path, bytes);
        std::string error;
        const auto reader = OpenRecording(path, error);
        if (!reader) {
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
            EXPECT_TRUE(error.find(": byte ") != std::string::npos || error.find(": line ") != std::string::npos) << error;
            continue;
        }
        std::vector<double> seconds, values;
        // Opening can succeed with a damaged block inside; the damage must then surface when that
        // block is read, as a checksum error.
        if (!reader->ReadSamples(0, 0, reader->SampleCount(0), seconds, values, error)) {
            EXPECT_NE(error.find("checksum"), std::string::npos) << error;
            continue;
        }
        // Reached when the file opened and read without complaint, perhaps with fewer scans; those
        // that are returned must still be the original ones.
        for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], SampleValue(i / 2, i % 2)) << "flip at " << at;
        for (size_t i = 0; i < seconds.size(); ++i) ASSERT_EQ(seconds[i], i * 0.001) << "flip at " << at;
    }
}

// Builds a block with correct checksums around any payload: four bytes of kind, the payload size,
// the payload's checksum, then a checksum over those first 12 bytes. The last one must be computed
// after the other fields are in place. Valid checksums let a test get past them to the checks on
// the content.
std::string Block(std::string_view kind, const std::string &payload) {
    std::string block(16, '\0');
    std::memcpy(block.data(), kind.data(), 4);
    tovanek::recording::binary::PutU32(block.data() + 4, static_cast<uint32_t>(payload.size()));
    tovanek::recording::binary::PutU32(block.data() + 8, tovanek::recording::binary::Crc32(payload.data(), payload.size()));
    tovanek::recording::binary::PutU32(block.data() + 12, tovanek::recording::binary::Crc32(block.data(), 12));
    return block + payload;
}

// Appends each word as it lies in memory, in the machine's own byte order.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string bytes;
    for (uint32_t word : words) bytes.append(reinterpret_cast<const char *>(&word), 4);
    return bytes;
}

std::string Metadata(const std::string &text) {
    // The first word holds the text's length, which tells the text from the zero padding that
    // brings the payload to a multiple of 8. A text of 22 bytes gives 8 + 22 = 30, padded to 32.
    std::string payload = Words({static_cast<uint32_t>(text.size()), 0}) + text;
    payload.resize((payload.size() + 7) / 8 * 8, '\0');
    return Block("META", payload);
}

// Small metadata with one group, one channel and one summary level of 64, used as the valid start
// for cases whose fault lies in a later block.
const std::string kOneChannel =
    "format=tovanek recording 1\nstarted=2026-12-16T15:30:12.345Z\nsummary_levels=64\ngroups=1\n"
    "group.0.name=A\ngroup.0.channels=1\ngroup.0.channel.0.name=x\n";

// Blocks whose checksums are right but whose content no writer makes.
TEST(BinaryRecording, HostileFilesGiveTheirMessage) {
    TempFolder folder;
    const std::string magic(tovanek::recording::binary::kMagic);
    const std::string meta = Metadata(kOneChannel);
    // In the DATA cases the first word is the group, the second the number of scans, and a 5 in
    // the fifth word puts the block out of sequence. The version case gives its length explicitly,
    // since a zero byte would otherwise end the string early. The last case follows its damaged
    // header with more bytes, so it must be reported as an error at that block's position.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {std::string("TVKREC\x02\x00", 8), "byte 6: format version 2 is newer"},
        {"not a recording at all", "byte 0: not a binary recording"},
        {magic + Block("DATA", Words({0, 0, 1, 1, 0, 0})), "byte 8: the file does not begin with its metadata"},
        {magic + Metadata("format=something else\n"), "format \"something else\" is not known"},
        {magic + Metadata("format=tovanek recording 1\nstarted=x\ngroups=4000000000\n"), "groups must be from 1 to 16"},
        {magic + Metadata("format=tovanek recording 1\nstarted=x\ngroups=1\ngroup.0.name=A\ngroup.0.channels=99999999\n"),
         "channels must be from 1 to 65536"},
        {magic + Metadata(kOneChannel + "summary_levels=64,100\n"), "summary_levels are not growing multiples"},
        {magic + meta + Block("DATA", Words({0, 0xffffffff, 1, 1, 0, 0})), "size does not match its 4294967295 scans"},
        {magic + meta + Block("DATA", Words({3, 1, 1, 1, 0, 0, 0, 0, 0, 0})), "group 3, which the file does not have"},
        {magic + meta + Block("DATA", Words({0, 1, 1, 1, 5, 0, 0, 0, 0, 0})), "out of sequence"},
        {magic + meta + Block("SUMM", Words({0, 7, 1, 1, 0, 0, 0, 0, 0, 0})), "a group or level the file does not have"},
        {magic + meta + std::string("DATA\xf0\xff\xff\xff", 8) + Words({0, 0}) + meta, "byte " + std::to_string(8 + meta.size()) + ": a block header is damaged"},
    };
    for (const auto &c : cases) {
        WriteBytes(folder / "hostile.tvk", c.bytes);
        std::string error;
        EXPECT_FALSE(OpenRecording(folder / "hostile.tvk", error)) << c.message;
        // The error must begin with the path and a colon; joining the folder with the name and
        // colon builds that prefix.
        EXPECT_EQ(error.rfind(folder / "hostile.tvk: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
