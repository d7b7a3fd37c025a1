// A line longer than a marker's text can hold is cut there, so a stream without line breaks never
// makes the recorder's memory grow.
#include "marker_input.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "binary_layout.h"
#include "recording.h"

namespace {

constexpr size_t kReadPiece = 4096;

bool HasInput() {
    pollfd polled{STDIN_FILENO, POLLIN, 0};
    return poll(&polled, 1, 0) > 0;
}

}  // namespace

MarkerInput::MarkerInput() {
    watched_ = fcntl(STDIN_FILENO, F_GETFD) != -1;
    terminal_ = watched_ && isatty(STDIN_FILENO) != 0;
    // A read from the background would stop the whole process; ignored, it fails instead.
    if (terminal_) std::signal(SIGTTIN, SIG_IGN);
}

int MarkerInput::Descriptor() const {
    if (!watched_) return -1;
    if (terminal_ && tcgetpgrp(STDIN_FILENO) != getpgrp()) return -1;
    return STDIN_FILENO;
}

void MarkerInput::Take(double seconds) {
    if (Descriptor() < 0 || !HasInput()) return;
    char bytes[kReadPiece];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) return TakeBytes(bytes, static_cast<size_t>(count), seconds);
    // Interrupted, or a terminal that the recorder just left to the background: the next turn tells.
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) return;
    Finish(seconds);
}

void MarkerInput::TakeBytes(const char *bytes, size_t count, double seconds) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            tovanek::recording::RecordingAddMarker(seconds, line_.c_str());
            line_.clear();
            skipping_ = false;
        } else if (!skipping_) {
            line_ += bytes[i];
            skipping_ = line_.size() >= tovanek::recording::binary::kMaxMarkerText;
        }
    }
}

// A last line without its line break is a marker all the same.
void MarkerInput::Finish(double seconds) {
    watched_ = false;
    if (!line_.empty()) TakeBytes("\n", 1, seconds);
}
