// Conversion streams each group in chunks: memory stays bounded whatever the recording's size. For CSV,
// the groups are merged by time, a row holding every group read at that time, as the writer makes them.
#include "recording_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "binary_blocks.h"
#include "binary_encoder.h"
#include "csv_format.h"
#include "recording_file.h"

namespace tovanek::recording {

namespace {

// Copies a span of a recording into a new binary or CSV file. ConvertRecording builds a setup from
// the recording's description, creates the file and hands it to an Output, which owns the
// descriptor. WriteBinary copies one group after another, while WriteCsv merges two groups by
// time; both collect bytes in a buffer that Output writes out once it reaches 1 MiB. Both must end
// with Output::Finish, because a file not finished successfully is removed when the Output goes,
// which covers every early return.
constexpr size_t kWriteAbove = 1 << 20;

// Milliseconds may be absent, as six fields are enough; with fewer, the result is the clock's
// epoch. `tm` counts years from 1900 and months from 0, so 2024 becomes 124 and May becomes 4.
// timegm reads the fields as UTC, where mktime would apply the local time zone.
std::chrono::system_clock::time_point ParseIsoUtc(const std::string &text) {
    std::tm utc{};
    int milliseconds = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &milliseconds) < 6)
        return {};
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(milliseconds);
}

RecordingGroup SetupGroup(const GroupInfo &info) {
    RecordingGroup group;
    for (const ChannelInfo &channel : info.channels) {
        group.channels.push_back(channel.name);
        group.scalings.push_back({channel.scale, channel.offset});
    }
    // A group has one unit and one range, taken from its first channel; without channels the
    // defaults stay.
    if (!info.channels.empty()) {
        group.unit = info.channels[0].unit;
        group.minimum = info.channels[0].minimum;
        group.maximum = info.channels[0].maximum;
    }
    // A span of a device-clocked group keeps each sample's exact time as a time of its own.
    group.intervalMs = info.rateHz > 0 ? 1000.0 / info.rateHz : info.intervalMs;
    return group;
}

class Output {
public:
    explicit Output(CreatedFile file) : file_(std::move(file)) {}
    ~Output() {
        if (file_.fd >= 0) close(file_.fd);
        // Standard output has no file to remove, and without a descriptor no file was made.
        if (!kept_ && file_.path != "-" && file_.fd >= 0) unlink(file_.path.c_str());
    }
    // Unless `always` is set, a buffer below the threshold is left to grow. It is emptied only
    // after all of it was written.
    bool Write(std::string &bytes, bool always, std::string &error) {
        if (!always && bytes.size() < kWriteAbove) return true;
        // write may take only part: if 600,000 of 1,000,000 bytes go out, the next turn starts at
        // byte 600,000. An interrupted call is simply repeated.
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t written = write(file_.fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A result of 0 sets no errno, so it is reported as a full disk.
                error = file_.path + ": writing failed: " + std::strerror(written < 0 ? errno : ENOSPC);
                return false;
            }
            done += static_cast<size_t>(written);
        }
        bytes.clear();
        return true;
    }
    bool Finish(std::string &bytes, std::string &error) {
        if (!Write(bytes, true, error)) return false;
        // Pipes and terminals cannot be synced and answer with EINVAL or EROFS, which is no
        // failure when writing to standard output.
        if (fsync(file_.fd) != 0 && errno != EINVAL && errno != EROFS) {
            error = file_.path + ": writing failed: " + std::strerror(errno);
            return false;
        }
        kept_ = true;
        return true;
    }

private:
    CreatedFile file_;
    bool kept_ = false;
};

bool WriteBinary(RecordingReader &reader, const RecordingSetup &setup, ConvertSpan span, Output &output,
                 std::string &error) {
    const RecordingInfo &info = reader.Info();
    binary::BinaryEncoder encoder(setup, ParseIsoUtc(info.started));
    std::string bytes = encoder.Opening();
    for (size_t group = 0; group < info.groups.size(); ++group) {
        GroupCursor cursor(reader, group, span);
        // Next returns false both at the end and on failure; only `error` tells them apart, so it
        // must be empty on entry.
        while (cursor.Next(error)) {
            encoder.Add(static_cast<uint32_t>(group), cursor.Seconds(), cursor.Values());
            if (encoder.PendingBytes() >= kWriteAbove) encoder.TakeBlocks(bytes);
            if (!output.Write(bytes, false, error)) return false;
        }
        if (!error.empty()) return false;
    }
    for (const Marker &marker : info.markers) {
        if (span.Holds(marker.seconds)) encoder.AddMarker(marker.seconds, marker.text);
    }
    // Taken after the markers and before the end block, so that the last scans and all markers
    // precede the end.
    encoder.TakeBlocks(bytes);
    binary::AppendEndBlock(bytes, EndingOf(info));
    return output.Finish(bytes, error);
}

bool WriteCsv(RecordingReader &reader, const RecordingSetup &setup, ConvertSpan span, Output &output,
              std::string &error) {
    const RecordingInfo &info = reader.Info();
    std::string bytes = MetadataLines(setup, ParseIsoUtc(info.started)) + HeaderRow(setup);
    const bool twoGroups = info.groups.size() > 1;
    GroupCursor a(reader, 0, span);
    // With one group this cursor merely needs a valid index; `hasB` stays false, so it is never
    // advanced or read for times or values.
    GroupCursor b(reader, twoGroups ? 1 : 0, span);
    bool hasA = a.Next(error);
    bool hasB = twoGroups && error.empty() && b.Next(error);
    while ((hasA || hasB) && error.empty()) {
        // Picks the earlier of the two times. With A at 0.010 and B at 0.005, the row is for 0.005
        // and holds B alone; exactly equal times share one row.
        const double seconds = !hasB || (hasA && a.Seconds() <= b.Seconds()) ? a.Seconds() : b.Seconds();
        const bool takeA = hasA && a.Seconds() == seconds;
        const bool takeB = hasB && b.Seconds() == seconds;
        // A group without a scan at this time passes null but still gives its channel count. B's
        // count comes from the setup, since with one group the second cursor stands on group 0.
        AppendRow(bytes, seconds, takeA ? a.Values() : nullptr, a.Channels(), takeB ? b.Values() : nullptr,
                  static_cast<uint32_t>(setup.b.channels.size()));
        if (takeA) hasA = a.Next(error);
        // Skipped once A has failed, so that the first error is the one reported.
        if (takeB && error.empty()) hasB = b.Next(error);
        if (!output.Write(bytes, false, error)) return false;
    }
    if (!error.empty()) return false;
    for (const Marker &marker : info.markers) {
        if (span.Holds(marker.seconds)) bytes += MarkerLine(marker.seconds, marker.text);
    }
    bytes += EndLine(EndingOf(info));
    return output.Finish(bytes, error);
}

}  // namespace

std::string EndingOf(const RecordingInfo &info) {
    return info.ended.empty() ? "converted from a recording that did not end" : info.ended;
}

bool ConvertRecording(RecordingReader &reader, const std::string &outPath, RecordingFormat format, ConvertSpan span,
                      std::string &error) {
    const RecordingInfo &info = reader.Info();
    // Refused before the file is created, so nothing is left behind. At least one group is
    // required, as the setup reads the first one unconditionally.
    if (info.groups.size() > 2) {
        error = "the recording has " + std::to_string(info.groups.size()) + " groups; only two (A and B) can be converted";
        return false;
    }
    RecordingSetup setup;
    setup.format = format;
    setup.version = info.version;
    setup.a = SetupGroup(info.groups[0]);
    if (info.groups.size() > 1) setup.b = SetupGroup(info.groups[1]);
    CreatedFile file = CreateNamedFile(outPath);
    if (file.fd < 0) {
        error = file.error;
        return false;
    }
    Output output(std::move(file));
    // The writers take a non-empty `error` as a failure, so text from an earlier call would stop
    // them.
    error.clear();
    return format == RecordingFormat::Csv ? WriteCsv(reader, setup, span, output, error)
                                          : WriteBinary(reader, setup, span, output, error);
}

}  // namespace tovanek::recording
