// The process-wide recording behind the procedural calls.
#include "recording.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "csv_rate_limit.h"
#include "recording_file.h"
#include "recording_writer.h"
#include "scan_encoder.h"

namespace tovanek::recording {

namespace {

// Keeps one process-wide recording and passes the procedural calls on to its writer.
// RecordingBegin ends any running recording, creates the file and gives its descriptor to a new
// writer; RecordingEnd finishes that writer and saves its final state for later status calls.
// Whether `writer` is set decides what the calls do. Only the queue has a lock, so no call may use
// the writer while another replaces it. The queue is declared before the writer that posts to it
// and so outlives it.
struct Recording {
    MessageQueue messages;
    std::unique_ptr<RecordingWriter> writer;
    RecordingState last;  // what the status shows once no writer is open
};

Recording &TheRecording() {
    static Recording instance;
    return instance;
}

// A named file takes precedence over the folder; otherwise the local start time makes the name.
CreatedFile CreateFile(const RecordingSetup &setup, std::chrono::system_clock::time_point started) {
    if (!setup.file.empty()) return CreateNamedFile(setup.file);
    const std::time_t now = std::chrono::system_clock::to_time_t(started);
    std::tm local{};
    localtime_r(&now, &local);
    return CreateRecordingFile(setup.folder.empty() ? DefaultRecordingFolder() : setup.folder, local,
                               FormatExtension(setup.format));
}

}  // namespace

bool RecordingBegin(const RecordingSetup &setup) {
    Recording &state = TheRecording();
    // Comes before the checks, so even a refused start ends the running recording.
    RecordingEnd("stopped");
    if (const std::string refusal = CsvRateRefusal(setup); !refusal.empty()) {
        state.last = RecordingState{false, {}, 0, refusal};
        state.messages.Post(refusal);
        return false;
    }
    const auto now = std::chrono::system_clock::now();
    CreatedFile file = CreateFile(setup, now);
    // Stored before the descriptor is tested, so that after a failure the status still names the
    // path that could not be made.
    state.last = RecordingState{false, file.path, 0, {}};
    if (file.fd < 0) {
        state.last.message = "Recording not started: " + file.error + ".";
        state.messages.Post(state.last.message);
        return false;
    }
    state.writer =
        std::make_unique<RecordingWriter>(file.fd, file.path, setup, setup.timeOrigin.value_or(now), state.messages);
    return true;
}

void RecordingAddScan(double seconds, const double *a, uint32_t aCount, const double *b, uint32_t bCount) {
    RecordingWriter *writer = TheRecording().writer.get();
    if (writer != nullptr) writer->Add(seconds, a, aCount, b, bCount);
}

void RecordingAddMarker(double seconds, const char *text) {
    RecordingWriter *writer = TheRecording().writer.get();
    if (writer != nullptr) writer->AddMarker(seconds, text != nullptr ? text : "");
}

void RecordingEnd(const char *how) {
    Recording &state = TheRecording();
    if (!state.writer) return;
    state.writer->Finish(how != nullptr ? how : "stopped");
    // Must stand between Finish and reset: the status then includes the closing bytes and is still
    // read from the writer.
    state.last = RecordingStatus();
    state.last.recording = false;
    state.writer.reset();
}

RecordingState RecordingStatus() {
    const Recording &state = TheRecording();
    if (!state.writer) return state.last;
    const RecordingWriter &writer = *state.writer;
    // A failed writer stays in place until RecordingEnd, reporting `recording` as false meanwhile.
    return RecordingState{!writer.Failed(), writer.Path(), writer.BytesWritten(), writer.FailureMessage()};
}

bool RecordingTakeMessage(std::string &message) { return TheRecording().messages.Take(message); }

}  // namespace tovanek::recording
