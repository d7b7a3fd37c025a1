// The CSV reader checks every row once at open and keeps a checkpoint every few thousand samples per
// group, so that memory stays small whatever the file's size and any span is found quickly.
//
// It reads what Tovanek writes: "#" metadata lines, a header row "time [s]" then "<group> <channel>
// [<unit>]" cells, rows whose group cells are all empty (the group was not read) or all numbers, and a
// closing "# ended: ..." line. Bytes after the last line break are a row still being written.
#include "csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "binary_layout.h"
#include "csv_lines.h"

namespace tovanek::recording {

namespace {

constexpr uint64_t kCheckpointEvery = 4096;
constexpr size_t kMaxColumns = 65536;

// A place to resume reading a group: offset and linesBefore are what CsvLines is constructed with,
// so errors found after a jump still name the file's own line numbers.
struct Checkpoint {
    uint64_t sample;      // the group's first sample at or after this line
    uint64_t offset;
    uint64_t linesBefore;
};

// Undoes the quoting of AppendField: a quote switches quoting on or off, and a doubled one inside
// quotes stands for itself. An empty line gives one empty field.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // Stops at 65537 fields, one past the limit, which is enough for TakeHeader to refuse
            // the row without splitting the rest.
            if (fields.size() > kMaxColumns) break;
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The whole text must be the number: "1.5 " and "1.5x" fail because from_chars stops before their
// end. It ignores the locale, as the writer does.
bool ParseNumber(std::string_view text, double &value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Walk feeds each complete line to TakeLine, which fills info_, counts_ and checkpoints_;
// ReadSamples later parses again only the rows from a checkpoint on. The reader owns the
// descriptor and closes it.
class CsvReader : public RecordingReader {
public:
    CsvReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) { info_.format = RecordingFormat::Csv; }
    ~CsvReader() override { close(fd_); }

    bool Open(std::string &error);
    const RecordingInfo &Info() const override { return info_; }
    uint64_t SampleCount(size_t group) const override { return group < counts_.size() ? counts_[group] : 0; }
    bool ReadSamples(size_t group, uint64_t first, uint64_t count, std::vector<double> &seconds,
                     std::vector<double> &values, std::string &error) override;
    // Goes on from where the last walk stopped, so only lines added since are checked.
    bool Refresh(std::string &error) override { return Walk(error); }

private:
    bool Walk(std::string &error);
    bool TakeLine(std::string_view line, uint64_t lineNumber, uint64_t lineStart, std::string &error);
    void TakeMetadata(std::string_view line);
    void TakeMarker(std::string_view text);
    bool TakeHeader(std::string_view line, uint64_t lineNumber, std::string &error);
    // Checks a row and says which groups it holds; `values` gets the numbers of those groups, in order.
    bool ParseRow(std::string_view line, uint64_t lineNumber, double &seconds, std::vector<bool> &read,
                  std::vector<double> &values, std::string &error) const;
    bool Fail(uint64_t lineNumber, const std::string &why, std::string &error) const;
    bool LinesFailed(CsvLines::Got got, const CsvLines &lines, std::string &error) const;

    const int fd_;
    const std::string path_;
    RecordingInfo info_;
    // Counts the time as column 0: the header "time [s],A x [V],A y [V],B z [V]" gives 1 and 3
    // here, and 4 in columns_.
    std::vector<size_t> firstColumn_;  // per group
    size_t columns_ = 0;
    std::vector<uint64_t> counts_;
    std::vector<std::vector<Checkpoint>> checkpoints_;
    // Offset after the last line accepted, with linesWalked_ as its line count. The two move
    // together, or line numbers after a Refresh would be wrong.
    uint64_t walked_ = 0;
    uint64_t linesWalked_ = 0;
    bool headerSeen_ = false;
    // Parsed by ParseRow each time; kept to reuse their memory.
    std::vector<bool> read_;
    // Walk and ReadSamples both overwrite these buffers, so calls on one reader must not overlap.
    std::vector<double> values_;
};

// Returns false in every case, so that a caller can report and leave in one statement.
bool CsvReader::Fail(uint64_t lineNumber, const std::string &why, std::string &error) const {
    error = path_ + ": line " + std::to_string(lineNumber) + ": " + why;
    return false;
}

// LineNumber is that of the last line given, so the one that failed is the next. For a failed
// read, errno must still be the one pread left.
bool CsvReader::LinesFailed(CsvLines::Got got, const CsvLines &lines, std::string &error) const {
    if (got == CsvLines::Got::TooLong) return Fail(lines.LineNumber() + 1, "longer than 1 MiB, which no recording writes", error);
    return Fail(lines.LineNumber() + 1, std::string("cannot be read: ") + std::strerror(errno), error);
}

bool CsvReader::Open(std::string &error) {
    struct stat status{};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = path_ + ": is not a regular file";
        return false;
    }
    if (!Walk(error)) return false;
    // A walk also succeeds on an empty file or one with metadata alone, where there are no groups
    // to read yet.
    if (!headerSeen_) return Fail(linesWalked_ + 1, "no header row (\"time [s],...\") before the end of the file", error);
    return true;
}

bool CsvReader::Walk(std::string &error) {
    // A new CsvLines for each walk, since one that has met the end does not look for more.
    CsvLines lines(fd_, walked_, linesWalked_);
    std::string_view line;
    while (true) {
        // Taken before Next, which moves the offset past the line; a checkpoint needs the line's
        // beginning.
        const uint64_t lineStart = lines.Offset();
        const CsvLines::Got got = lines.Next(line);
        if (got == CsvLines::Got::End) break;
        if (got != CsvLines::Got::Line) return LinesFailed(got, lines, error);
        if (!TakeLine(line, lines.LineNumber(), lineStart, error)) return false;
        // Moved only after the line was accepted, so a refused line is met again by the next walk.
        walked_ = lines.Offset();
        linesWalked_ = lines.LineNumber();
    }
    struct stat status{};
    // Cleared first, so that a row completed since the last walk is no longer reported as
    // unfinished.
    info_.tail.clear();
    if (fstat(fd_, &status) == 0 && static_cast<uint64_t>(status.st_size) > walked_)
        info_.tail = "line " + std::to_string(linesWalked_ + 1) + ": a row without its line break";
    return true;
}

bool CsvReader::TakeLine(std::string_view line, uint64_t lineNumber, uint64_t lineStart, std::string &error) {
    // Once the ending is known, any further line is refused, even a comment.
    if (!info_.ended.empty()) return Fail(lineNumber, "more after the closing \"# ended\" line", error);
    if (StartsWith(line, "#")) {
        // Endings and markers count only after the header and metadata only before it; other "#"
        // lines are skipped.
        if (headerSeen_ && StartsWith(line, "# ended: ")) info_.ended = std::string(line.substr(9));
        else if (headerSeen_ && StartsWith(line, "# marker: ")) TakeMarker(line.substr(10));
        else if (!headerSeen_) TakeMetadata(line);
        return true;
    }
    if (!headerSeen_) return TakeHeader(line, lineNumber, error);
    double seconds = 0;
    // The row is checked in full before any count changes, so a refused row adds a sample to no
    // group.
    if (!ParseRow(line, lineNumber, seconds, read_, values_, error)) return false;
    for (size_t group = 0; group < counts_.size(); ++group) {
        if (!read_[group]) continue;
        // Marks a group's samples 0, 4096, 8192 and so on. The mark at 0 means that a group with
        // samples has at least one checkpoint, which ReadSamples relies on.
        if (counts_[group] % kCheckpointEvery == 0) checkpoints_[group].push_back({counts_[group], lineStart, lineNumber - 1});
        ++counts_[group];
    }
    return true;
}

// "<seconds> <text>"; a line that does not begin with a time is only a comment.
void CsvReader::TakeMarker(std::string_view text) {
    // Without a space the whole text is the time and the marker's text is empty; "12.5 valve open"
    // gives 12.5 and "valve open".
    const size_t space = std::min(text.find(' '), text.size());
    double seconds = 0;
    // Markers past the limit are dropped without an error, and the rest of the file is still read.
    if (!ParseNumber(text.substr(0, space), seconds) || info_.markers.size() >= binary::kMaxMarkers) return;
    info_.markers.push_back(Marker{seconds, std::string(text.substr(std::min(space + 1, text.size())))});
}

// "# group A: channels ...; range -10 V to 10 V; interval 100 ms", "# started: ...", "# version: ...".
void CsvReader::TakeMetadata(std::string_view line) {
    if (StartsWith(line, "# started: ")) info_.started = std::string(line.substr(11));
    if (StartsWith(line, "# version: ")) info_.version = std::string(line.substr(11));
    if (!StartsWith(line, "# group ") || line.size() < 10) return;
    GroupInfo group;
    group.name = std::string(line.substr(8, line.find(':') - 8));
    // Searched from the end, because the channel list comes earlier in the line and may hold the
    // same words. The example above gives -10, 10 and an interval of 100.
    const size_t range = line.rfind("; range ");
    const size_t to = line.rfind(" V to ");
    const size_t interval = line.rfind(" V; interval ");
    double minimum = 0, maximum = 0;
    // A missing part is npos, the largest value, so the order tests also refuse a line without " V
    // to ".
    if (range != std::string_view::npos && to > range && interval > to && interval != std::string_view::npos &&
        ParseNumber(line.substr(range + 8, to - range - 8), minimum) &&
        ParseNumber(line.substr(to + 6, interval - to - 6), maximum)) {
        const std::string_view rest = line.substr(interval + 13);
        ParseNumber(rest.substr(0, rest.find(' ')), group.intervalMs);
        // A nameless channel that only carries the range to TakeHeader, which copies it to each
        // channel the header names for this group.
        group.channels.push_back(ChannelInfo{"", "V", 1, 0, minimum, maximum});
    }
    info_.groups.push_back(group);
}

// The groups are the header's: the metadata lines give their ranges and intervals where they have them.
bool CsvReader::TakeHeader(std::string_view line, uint64_t lineNumber, std::string &error) {
    const std::vector<std::string> cells = SplitFields(line);
    if (cells.size() > kMaxColumns) return Fail(lineNumber, "more than 65536 columns", error);
    if (cells[0] != "time [s]") return Fail(lineNumber, "the header row does not begin with \"time [s]\"", error);
    // Set aside while the list is rebuilt from the header, so a group described in the metadata
    // but without columns disappears.
    std::vector<GroupInfo> described = std::move(info_.groups);
    info_.groups.clear();
    for (size_t column = 1; column < cells.size(); ++column) {
        const std::string &cell = cells[column];
        // The first space ends the group's name and the last " [" begins the unit, so a channel
        // name may hold both: "A in [raw] [mV]" is group A, channel "in [raw]", unit "mV".
        const size_t space = cell.find(' ');
        const size_t unit = cell.rfind(" [");
        if (space == std::string::npos || space == 0 || unit == std::string::npos || unit < space || cell.back() != ']')
            return Fail(lineNumber, "column " + std::to_string(column + 1) + " is not \"<group> <channel> [<unit>]\"", error);
        const std::string name = cell.substr(0, space);
        if (info_.groups.empty() || info_.groups.back().name != name) {
            // A name seen before the previous group is refused: firstColumn_ holds one start per
            // group, and ParseRow counts on its columns being adjacent.
            for (const GroupInfo &group : info_.groups) {
                if (group.name == name) return Fail(lineNumber, "the columns of group " + name + " are not side by side", error);
            }
            GroupInfo group;
            group.name = name;
            for (const GroupInfo &known : described) {
                if (known.name == name) group.intervalMs = known.intervalMs;
            }
            info_.groups.push_back(group);
            firstColumn_.push_back(column);
        }
        ChannelInfo channel{cell.substr(space + 1, unit - space - 1), cell.substr(unit + 2, cell.size() - unit - 3), 1, 0, 0, 0};
        // All channels of a group get the same range; without one in the metadata both limits stay
        // 0.
        for (const GroupInfo &known : described) {
            if (known.name == name && !known.channels.empty()) {
                channel.minimum = known.channels[0].minimum;
                channel.maximum = known.channels[0].maximum;
            }
        }
        info_.groups.back().channels.push_back(channel);
    }
    if (info_.groups.empty()) return Fail(lineNumber, "the header row names no channel", error);
    columns_ = cells.size();
    counts_.assign(info_.groups.size(), 0);
    checkpoints_.assign(info_.groups.size(), {});
    headerSeen_ = true;
    return true;
}

bool CsvReader::ParseRow(std::string_view line, uint64_t lineNumber, double &seconds, std::vector<bool> &read,
                         std::vector<double> &values, std::string &error) const {
    read.assign(info_.groups.size(), false);
    values.clear();
    size_t column = 0;
    size_t group = 0;
    double value = 0;
    // The test is <=, so that a comma at the end still yields a last empty cell: "1,2," has three
    // cells. Groups not read at the row's end depend on this.
    for (size_t at = 0; at <= line.size(); ++column) {
        const size_t comma = std::min(line.find(',', at), line.size());
        const std::string_view cell = line.substr(at, comma - at);
        at = comma + 1;
        if (column >= columns_) return Fail(lineNumber, "more cells than the header's " + std::to_string(columns_), error);
        if (column == 0) {
            if (!ParseNumber(cell, seconds)) return Fail(lineNumber, "the time is not a number", error);
            continue;
        }
        // One step is enough, since groups follow each other without gaps and each has at least
        // one column.
        if (group + 1 < firstColumn_.size() && column == firstColumn_[group + 1]) ++group;
        // With group A in columns 1 and 2, "0.1,5," fails here because a number came first, and
        // "0.1,,5" fails below because its first cell was empty.
        if (cell.empty()) {
            if (read[group]) return Fail(lineNumber, "group " + info_.groups[group].name + " has numbers and empty cells", error);
            continue;
        }
        if (!ParseNumber(cell, value)) return Fail(lineNumber, "column " + std::to_string(column + 1) + " is not a number", error);
        if (!read[group] && column != firstColumn_[group]) return Fail(lineNumber, "group " + info_.groups[group].name + " has numbers and empty cells", error);
        read[group] = true;
        values.push_back(value);
    }
    // After the loop, column is the number of cells, so a row cut short is refused here.
    if (column != columns_) return Fail(lineNumber, std::to_string(column) + " cells where the header has " + std::to_string(columns_), error);
    return true;
}

bool CsvReader::ReadSamples(size_t group, uint64_t first, uint64_t count, std::vector<double> &seconds,
                            std::vector<double> &values, std::string &error) {
    seconds.clear();
    values.clear();
    // Compares count with what is left after first, instead of adding the two, which could
    // overflow. The test of first must come before the subtraction.
    if (group >= counts_.size() || first > counts_[group] || count > counts_[group] - first) {
        error = path_ + ": the span asked for is outside the recording";
        return false;
    }
    // Must come before the checkpoint search, as a group without samples has no checkpoint.
    if (count == 0) return true;
    const auto &marks = checkpoints_[group];
    // The last checkpoint at or before first: for 10000 that is 8192, so 1808 of the group's
    // samples are parsed and dropped before the span.
    const Checkpoint &mark = *(std::upper_bound(marks.begin(), marks.end(), first,
                                                [](uint64_t wanted, const Checkpoint &c) { return wanted < c.sample; }) - 1);
    CsvLines lines(fd_, mark.offset, mark.linesBefore);
    const size_t channels = info_.groups[group].channels.size();
    std::string_view line;
    for (uint64_t sample = mark.sample; sample < first + count;) {
        const CsvLines::Got got = lines.Next(line);
        // The walk counted these samples, so reaching the end early means the file has shrunk
        // since.
        if (got != CsvLines::Got::Line) return got == CsvLines::Got::End ? Fail(lines.LineNumber() + 1, "the file is shorter than it was", error) : LinesFailed(got, lines, error);
        double time = 0;
        if (StartsWith(line, "#")) continue;
        if (!ParseRow(line, lines.LineNumber(), time, read_, values_, error)) return false;
        // Rows without this group do not advance sample, just as they did not advance its count in
        // TakeLine.
        if (!read_[group]) continue;
        if (sample++ < first) continue;
        // values_ holds only the groups the row has, so an earlier group shifts the start only if
        // it was read. With two channels in A, B begins at 2 in a row with both and at 0 in a row
        // with B alone.
        size_t before = 0;
        for (size_t g = 0; g < group; ++g) before += read_[g] ? info_.groups[g].channels.size() : 0;
        seconds.push_back(time);
        values.insert(values.end(), values_.begin() + before, values_.begin() + before + channels);
    }
    return true;
}

}  // namespace

std::unique_ptr<RecordingReader> OpenCsvRecording(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    // From here the reader owns the descriptor, so a failed Open closes it when the reader is
    // destroyed.
    auto reader = std::make_unique<CsvReader>(fd, path);
    if (!reader->Open(error)) return nullptr;
    return reader;
}

}  // namespace tovanek::recording
