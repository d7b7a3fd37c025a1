// HDF5 export: a group per recording group, its scans written a block at a time as they are read, so
// that memory stays bounded whatever the span; attributes say what the numbers are.
#include "hdf5_export.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "hdf5_objects.h"
#include "recording_convert.h"

namespace tovanek::recording {

namespace {

using namespace hdf5;

constexpr size_t kScansPerWrite = 16384;

// Removes the file this export created unless told it is complete. Made before the file's handle, so
// that the file is closed by the time it goes; it watches the path only once the file is ours.
class RemovedUnlessKept {
public:
    RemovedUnlessKept() = default;
    ~RemovedUnlessKept() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;
    void Watch(const std::string &path) { path_ = path; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

// A group's name becomes a path in the file: one that HDF5 would read as another path, that the
// markers' group takes or that an earlier group has cannot be exported. False with `error` naming it.
bool UsableGroupNames(const RecordingInfo &info, std::string &error) {
    for (size_t group = 0; group < info.groups.size(); ++group) {
        const std::string &name = info.groups[group].name;
        bool usable = !name.empty() && name.find('/') == std::string::npos && name != "." && name != "markers";
        for (size_t earlier = 0; earlier < group; ++earlier) usable = usable && info.groups[earlier].name != name;
        if (usable) continue;
        error = "the recording's group \"" + name + "\" cannot be a group of an HDF5 file";
        return false;
    }
    return true;
}

bool WriteRootAttributes(hid_t file, const RecordingInfo &info) {
    return WriteTextAttribute(file, "version", info.version) && WriteTextAttribute(file, "started", info.started) &&
           WriteTextAttribute(file, "time", "seconds since started") &&
           WriteTextAttribute(file, "ended", EndingOf(info));
}

bool WriteGroupAttributes(hid_t group, const GroupInfo &info) {
    std::vector<std::string> names, units;
    std::vector<double> minimum, maximum, scale, offset;
    for (const ChannelInfo &channel : info.channels) {
        names.push_back(channel.name);
        units.push_back(channel.unit);
        minimum.push_back(channel.minimum);
        maximum.push_back(channel.maximum);
        scale.push_back(channel.scale);
        offset.push_back(channel.offset);
    }
    const bool clocked = info.rateHz > 0;
    return WriteTextsAttribute(group, "channels", names) && WriteTextsAttribute(group, "units", units) &&
           WriteNumbersAttribute(group, "minimum", minimum) && WriteNumbersAttribute(group, "maximum", maximum) &&
           WriteNumbersAttribute(group, "scale", scale) && WriteNumbersAttribute(group, "offset", offset) &&
           WriteTextAttribute(group, "clock", clocked ? "device" : "timer") &&
           (clocked ? WriteNumberAttribute(group, "rate_hz", info.rateHz)
                    : WriteNumberAttribute(group, "interval_ms", info.intervalMs));
}

// The scans held so far go to the end of both datasets.
bool Flush(GrowingDataset &seconds, GrowingDataset &samples, std::vector<double> &times, std::vector<double> &values) {
    const bool written = seconds.Append(times.data(), times.size()) && samples.Append(values.data(), times.size());
    times.clear();
    values.clear();
    return written;
}

// False with `readError` set when reading the recording fails, without it when HDF5 does.
bool WriteScans(RecordingReader &reader, size_t group, ConvertSpan span, hid_t parent, std::string &readError) {
    GroupCursor cursor(reader, group, span);
    GrowingDataset samples, seconds;
    const hsize_t scans = reader.SampleCount(group);
    if (!samples.Create(parent, "samples", cursor.Channels(), scans) || !seconds.Create(parent, "seconds", 0, scans))
        return false;
    std::vector<double> times, values;
    while (cursor.Next(readError)) {
        times.push_back(cursor.Seconds());
        values.insert(values.end(), cursor.Values(), cursor.Values() + cursor.Channels());
        if (times.size() == kScansPerWrite && !Flush(seconds, samples, times, values)) return false;
    }
    return readError.empty() && Flush(seconds, samples, times, values) && samples.Close() && seconds.Close();
}

bool WriteGroup(RecordingReader &reader, size_t group, ConvertSpan span, hid_t file, std::string &readError) {
    const GroupInfo &info = reader.Info().groups[group];
    Hdf5Handle handle(H5Gcreate2(file, info.name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose);
    return handle.Valid() && WriteGroupAttributes(handle.Id(), info) &&
           WriteScans(reader, group, span, handle.Id(), readError) && handle.Close();
}

bool WriteMarkers(const RecordingInfo &info, ConvertSpan span, hid_t file) {
    std::vector<double> seconds;
    std::vector<std::string> texts;
    for (const Marker &marker : info.markers) {
        if (!span.Holds(marker.seconds)) continue;
        seconds.push_back(marker.seconds);
        texts.push_back(marker.text);
    }
    Hdf5Handle group(H5Gcreate2(file, "markers", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose);
    return group.Valid() && WriteNumbersDataset(group.Id(), "seconds", seconds) &&
           WriteTextsDataset(group.Id(), "text", texts) && group.Close();
}

// Large attributes (a group of many channels) need the object headers of the 1.8 file format, which
// every HDF5 tool of the last fifteen years reads. The file is locked while written, so that a reader
// does not take it half made, except on a file system without locks (a network share), where HDF5
// would otherwise refuse to create it.
Hdf5Handle CreateFile(const std::string &path) {
    Hdf5Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
    if (!access.Valid() || H5Pset_libver_bounds(access.Id(), H5F_LIBVER_V18, H5F_LIBVER_LATEST) < 0) return {};
#if H5_VERSION_GE(1, 10, 7)
    if (H5Pset_file_locking(access.Id(), true, true) < 0) return {};
#endif
    return Hdf5Handle(H5Fcreate(path.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, access.Id()), H5Fclose);
}

// What is written reaches the disk before the export counts as done, as with the other formats.
bool SyncFile(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    if (!synced) error = path + ": writing failed: " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return synced;
}

std::string WriteFailure(const std::string &path, const QuietErrors &errors) {
    const std::string &reason = errors.SystemReason();
    return path + ": writing HDF5 failed" + (reason.empty() ? std::string() : ": " + reason);
}

std::string CreateFailure(const std::string &path, const QuietErrors &errors) {
    if (access(path.c_str(), F_OK) == 0) return path + " exists already and is not replaced";
    const std::string &reason = errors.SystemReason();
    return "cannot create " + path + ": " + (reason.empty() ? "HDF5 refused it" : reason);
}

// Everything but the closing of the file; false with `error` set only when reading failed.
bool WriteContents(RecordingReader &reader, ConvertSpan span, hid_t file, std::string &error) {
    const RecordingInfo &info = reader.Info();
    if (!WriteRootAttributes(file, info)) return false;
    for (size_t group = 0; group < info.groups.size(); ++group) {
        if (!WriteGroup(reader, group, span, file, error)) return false;
    }
    return WriteMarkers(info, span, file);
}

}  // namespace

bool ExportHdf5(RecordingReader &reader, const std::string &outPath, ConvertSpan span, std::string &error) {
    if (!UsableGroupNames(reader.Info(), error)) return false;
    // After a close that failed (a full disk), HDF5 1.10's own tidying up at exit crashes on the file
    // it could not close; the export closes or removes what it made itself, so that tidying is left out.
    H5dont_atexit();
    QuietErrors errors;
    RemovedUnlessKept removal;
    Hdf5Handle file = CreateFile(outPath);
    if (!file.Valid()) {
        error = CreateFailure(outPath, errors);
        return false;
    }
    removal.Watch(outPath);
    error.clear();
    if (!WriteContents(reader, span, file.Id(), error) || !file.Close()) {
        if (error.empty()) error = WriteFailure(outPath, errors);
        return false;
    }
    if (!SyncFile(outPath, error)) return false;
    removal.Keep();
    return true;
}

}  // namespace tovanek::recording
