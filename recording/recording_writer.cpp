// The writer thread: encodes queued scans, writes whole rows or blocks, syncs twice a second and watches the file.
#include "recording_writer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>


namespace tovanek::recording {

namespace {

using namespace std::chrono_literals;

// Below the promised second, so that a late wake-up still keeps it.
constexpr auto kSyncPeriod = 500ms;
constexpr auto kIdleWake = 100ms;
constexpr size_t kTextWriteChunk = 64 * 1024;
// Binary blocks are written in larger pieces: fewer blocks make a long file quicker to open.
constexpr size_t kBinaryWriteChunk = 1024 * 1024;
constexpr uint32_t kMinQueueScans = 256;
// Markers come from a person or a script's line: far fewer than this wait between two writes.
constexpr size_t kMaxPendingMarkers = 1000;
constexpr uint32_t kMaxQueueScans = 8192;
// Bounds the queue's memory for wide scans: at most this many doubles in all slots.
constexpr size_t kMaxQueuedValues = 4 * 1024 * 1024;

bool IsRegularFile(int fd) {
    struct stat status{};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

uint32_t QueueScans(const RecordingSetup &setup) {
    const size_t width = std::max<size_t>(1, setup.a.channels.size() + setup.b.channels.size());
    uint32_t scans = setup.queueScans;
    if (scans == 0) {
        const double twoSeconds = setup.a.intervalMs > 0 ? 2000.0 / setup.a.intervalMs : kMinQueueScans;
        scans = static_cast<uint32_t>(std::clamp<double>(twoSeconds, kMinQueueScans, kMaxQueueScans));
        scans = static_cast<uint32_t>(std::min<size_t>(scans, std::max<size_t>(16, kMaxQueuedValues / width)));
    }
    return scans;
}

std::string WriteCause(int error) {
    if (error == ENOSPC || error == EDQUOT) return "the disk is full";
    if (error == EPIPE) return "the output was closed by its reader";
    return std::string("writing failed: ") + std::strerror(error);
}

// Signals belong to the program's own thread; the writer only sees errors such as EPIPE.
std::thread StartWithSignalsBlocked(RecordingWriter *writer, void (RecordingWriter::*run)()) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread thread(run, writer);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace

RecordingWriter::RecordingWriter(int fd, std::string path, const RecordingSetup &setup,
                                 std::chrono::system_clock::time_point started, MessageQueue &messages)
    : fd_(fd), path_(std::move(path)), regularFile_(IsRegularFile(fd)),
      queue_(QueueScans(setup), static_cast<uint32_t>(setup.a.channels.size()),
             static_cast<uint32_t>(setup.b.channels.size())),
      messages_(messages), encoder_(MakeScanEncoder(setup, started)),
      writeChunk_(setup.format == RecordingFormat::Csv ? kTextWriteChunk : kBinaryWriteChunk),
      scalerA_(setup.a), scalerB_(setup.b),
      lastSync_(std::chrono::steady_clock::now()), thread_(StartWithSignalsBlocked(this, &RecordingWriter::Run)) {}

RecordingWriter::~RecordingWriter() {
    if (thread_.joinable()) Finish("closed");
}

void RecordingWriter::Add(double seconds, const double *a, uint32_t aCount, const double *b,
                          uint32_t bCount) noexcept {
    if (failed_.load(std::memory_order_relaxed) || (a == nullptr && b == nullptr)) return;
    if ((a != nullptr && aCount != queue_.ACount()) || (b != nullptr && bCount != queue_.BCount())) {
        mismatched_.store(true, std::memory_order_release);
    } else if (queue_.TryPush(seconds, a, b)) {
        scansWaiting_.release();
        return;
    } else {
        overflowed_.store(true, std::memory_order_release);
    }
    failed_.store(true, std::memory_order_release);
    scansWaiting_.release();
}

void RecordingWriter::AddMarker(double seconds, std::string text) {
    std::lock_guard lock(markersMutex_);
    if (markers_.size() < kMaxPendingMarkers) markers_.emplace_back(seconds, std::move(text));
}

void RecordingWriter::Finish(const std::string &how) {
    if (!thread_.joinable()) return;
    how_ = how;
    finishing_.store(true, std::memory_order_release);
    scansWaiting_.release();
    thread_.join();
}

std::string RecordingWriter::FailureMessage() const {
    std::lock_guard lock(failureMutex_);
    return failureMessage_;
}

void RecordingWriter::Run() {
    std::string buffer = encoder_->Opening();
    buffer.reserve(2 * writeChunk_);
    bool writing = true;
    while (true) {
        const bool woken = scansWaiting_.try_acquire_for(kIdleWake);
        const bool finishing = finishing_.load(std::memory_order_acquire);
        if (mismatched_.load(std::memory_order_acquire) || overflowed_.load(std::memory_order_acquire)) {
            if (writing) Flush(buffer);
            Fail({});
        }
        writing = writing && !failed_.load(std::memory_order_acquire);
        // Once failed, the queued scans are dropped so the owner's adds keep going through.
        const bool took = woken && (writing ? TakeScan() : DropScan());
        if (writing) TakeMarkers();
        // A sync waits on the disk, so only the period asks for one: syncing every chunk held the writer
        // back to a few chunks a second on a busy disk.
        const bool syncDue = std::chrono::steady_clock::now() - lastSync_ >= kSyncPeriod;
        if (writing && (buffer.size() + encoder_->PendingBytes() >= writeChunk_ || syncDue)) {
            writing = Flush(buffer);
            if (writing && syncDue) SyncAndCheck();
        }
        ScanQueue::Scan pending{};
        if (finishing && !took && !queue_.Front(pending)) break;
    }
    if (writing) TakeMarkers();
    if (writing && !failed_.load(std::memory_order_acquire) && Flush(buffer)) WriteEndLine(how_);
    close(fd_);
}

bool RecordingWriter::TakeScan() {
    ScanQueue::Scan scan{};
    if (!queue_.Front(scan)) return false;
    scan.a = scalerA_.Scaled(scan.a, queue_.ACount());
    scan.b = scalerB_.Scaled(scan.b, queue_.BCount());
    encoder_->Add(scan, queue_.ACount(), queue_.BCount());
    queue_.Pop();
    return true;
}

void RecordingWriter::TakeMarkers() {
    std::vector<std::pair<double, std::string>> taken;
    {
        std::lock_guard lock(markersMutex_);
        taken.swap(markers_);
    }
    for (const auto &[seconds, text] : taken) encoder_->AddMarker(seconds, text);
}

bool RecordingWriter::DropScan() {
    ScanQueue::Scan scan{};
    if (!queue_.Front(scan)) return false;
    queue_.Pop();
    return true;
}

bool RecordingWriter::Flush(std::string &buffer) {
    encoder_->TakeBytes(buffer);
    if (!FileIntact()) {
        buffer.clear();
        return false;
    }
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t written = write(fd_, buffer.data() + done, buffer.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            // Keep the rows that reached the file whole, and drop a row or block cut short.
            const size_t keep = encoder_->WholePrefix(buffer, done);
            if (regularFile_ && keep < done) {
                if (ftruncate(fd_, static_cast<off_t>(BytesWritten() + keep)) == 0) {
                    lseek(fd_, 0, SEEK_END);
                }
            }
            bytesWritten_.fetch_add(keep, std::memory_order_relaxed);
            buffer.clear();
            Fail(WriteCause(error));
            return false;
        }
        done += static_cast<size_t>(written);
    }
    bytesWritten_.fetch_add(done, std::memory_order_relaxed);
    buffer.clear();
    return true;
}

void RecordingWriter::SyncAndCheck() {
    lastSync_ = std::chrono::steady_clock::now();
    if (!regularFile_) return;
    if (fdatasync(fd_) != 0 && errno != EINVAL) {
        Fail(WriteCause(errno));
        return;
    }
    FileIntact();
}

// Another program may delete the file or cut it short. Either way rows are gone, and writing on would
// hide that: appended after a cut, rows would follow a truncated line and no header.
bool RecordingWriter::FileIntact() {
    struct stat status{};
    if (!regularFile_ || fstat(fd_, &status) != 0) return true;
    if (status.st_nlink == 0) {
        Fail("the file was deleted", FileLeft::Deleted);
        return false;
    }
    const uint64_t written = BytesWritten();
    if (static_cast<uint64_t>(status.st_size) >= written) return true;
    Fail("the file was cut short by another program: " + std::to_string(status.st_size) + " of the " +
             std::to_string(written) + " bytes written are left",
         FileLeft::CutShort);
    return false;
}

void RecordingWriter::Fail(const std::string &writeCause, FileLeft left) {
    // A full queue or a bad scan came first where a write fails after it, so it is the cause to name.
    const std::string cause = mismatched_.load(std::memory_order_acquire)
                                  ? "a scan did not have as many values as its group has channels"
                              : overflowed_.load(std::memory_order_acquire)
                                  ? "the disk could not keep up: " + std::to_string(queue_.Slots()) + " scans were waiting"
                                  : writeCause;
    {
        std::lock_guard lock(failureMutex_);
        if (!failureMessage_.empty()) return;
        failureMessage_ = "Recording stopped: " + path_ + ": " + cause + ". " + Consequence(left);
    }
    failed_.store(true, std::memory_order_release);
    messages_.Post(FailureMessage());
    if (left == FileLeft::Whole) WriteEndLine("recording error: " + cause);
}

const char *RecordingWriter::Consequence(FileLeft left) {
    switch (left) {
        case FileLeft::Deleted:
            return "Nothing of it is kept.";
        case FileLeft::CutShort:
            return "Nothing more is written to it.";
        case FileLeft::Whole:
            break;
    }
    return "What was written before is kept.";
}

// After a failure the line may not fit; then it is left out whole, as the rows before it are what matters.
void RecordingWriter::WriteEndLine(const std::string &how) {
    const std::string line = encoder_->Ending(how);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t written = write(fd_, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<size_t>(written);
    }
    if (done < line.size() && regularFile_ && ftruncate(fd_, static_cast<off_t>(BytesWritten())) == 0) done = 0;
    bytesWritten_.fetch_add(done, std::memory_order_relaxed);
    if (regularFile_) fdatasync(fd_);
}

}  // namespace tovanek::recording
