// Whole lines of a file from a byte offset on, read in chunks, each no longer than a bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovanek::recording {

class CsvLines {
public:
    static constexpr size_t kMaxLine = 1 << 20;

    // `linesBefore` counts the lines before `offset`, so that line numbers stay those of the file.
    CsvLines(int fd, uint64_t offset, uint64_t linesBefore) : fd_(fd), offset_(offset), line_(linesBefore), bufferAt_(offset) {}

    enum class Got { Line, End, TooLong, Failed };
    // The next line without its line break. End when no complete line is left: what follows the
    // last line break is a row still being written.
    Got Next(std::string_view &line);
    uint64_t LineNumber() const { return line_; }     // of the line Next gave
    uint64_t Offset() const { return offset_; }       // where the line after it begins

private:
    const int fd_;
    uint64_t offset_;
    uint64_t line_;
    uint64_t bufferAt_;         // file offset of buffer_[0]
    std::string buffer_;
    bool atEnd_ = false;
};

}  // namespace tovanek::recording
