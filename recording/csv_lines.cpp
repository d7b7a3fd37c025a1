// Reads ahead in 64 KiB chunks with pread, so that a reader can start at any checkpoint.
#include "csv_lines.h"

#include <cerrno>
#include <unistd.h>

namespace tovanek::recording {

namespace {

constexpr size_t kChunk = 64 * 1024;

}  // namespace

CsvLines::Got CsvLines::Next(std::string_view &line) {
    while (true) {
        const size_t start = static_cast<size_t>(offset_ - bufferAt_);
        const size_t lineEnd = buffer_.find('\n', start);
        if (lineEnd != std::string::npos && lineEnd - start <= kMaxLine) {
            line = std::string_view(buffer_).substr(start, lineEnd - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            offset_ += lineEnd - start + 1;
            ++line_;
            return Got::Line;
        }
        // Also catches a complete line over the bound, which the test above lets through: all its
        // bytes lie in the buffer.
        if (buffer_.size() - start > kMaxLine) return Got::TooLong;
        if (atEnd_) return Got::End;
        // Drops the lines already given, so that buffer_[0] stands at offset_ again. The bytes
        // move, so a line handed out earlier is valid only until the next call.
        buffer_.erase(0, start);
        bufferAt_ = offset_;
        const size_t had = buffer_.size();
        buffer_.resize(had + kChunk);
        ssize_t got;
        do {
            got = pread(fd_, buffer_.data() + had, kChunk, static_cast<off_t>(bufferAt_ + had));
        } while (got < 0 && errno == EINTR);
        if (got < 0) return Got::Failed;
        buffer_.resize(had + static_cast<size_t>(got));
        // Set once pread gives nothing, and never cleared: seeing later growth takes a new
        // CsvLines.
        atEnd_ = got == 0;
    }
}

}  // namespace tovanek::recording
