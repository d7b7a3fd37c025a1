// Recording for the program's procedural code: one recording at a time, no context to carry.
//
// Call RecordingBegin at Start, RecordingAddScan on every tick that read a group, RecordingEnd at
// Stop, failure or close, and drain RecordingTakeMessage from the owner's thread a few times a
// second. None of these waits on the disk except RecordingEnd, which writes what is queued.
#pragma once

#include <cstdint>
#include <string>

#include "recording_setup.h"

namespace tovanek::recording {

struct RecordingState {
    bool recording = false;      // a file is open and taking scans
    std::string path;            // the current or last file
    uint64_t bytesWritten = 0;   // bytes of that file on disk
    std::string message;         // why it stopped by itself, naming the file; empty otherwise
};

// Opens a new file and writes its metadata and header. False when no file could be made, or when CSV
// is asked for above kCsvMaxSamplesPerSecond (csv_rate_limit.h); the reason is then
// RecordingStatus().message and a message to take. Ends a running recording first.
bool RecordingBegin(const RecordingSetup &setup);
// Never blocks or allocates. Either group may be null when it was not read; a scan with neither is
// skipped. `seconds` is the time since Start on a monotonic clock. Without a recording, does nothing.
void RecordingAddScan(double seconds, const double *a, uint32_t aCount, const double *b, uint32_t bCount);
// A marker at `seconds` since Start with a short text, written with the next scans. Never waits on the
// disk. Without a recording, does nothing.
void RecordingAddMarker(double seconds, const char *text);
// Writes the closing line "# ended: <how>" (or the binary closing block), syncs and closes the file.
// Without a recording, does nothing.
void RecordingEnd(const char *how);
RecordingState RecordingStatus();
// The next message for the user (one per recording that stopped by itself), or false.
bool RecordingTakeMessage(std::string &message);

}  // namespace tovanek::recording
