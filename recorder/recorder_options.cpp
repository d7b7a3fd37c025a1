// Parses the recorder's command line, reading numbers with '.' whatever the locale.
#include "recorder_options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Turns the command line into RecorderOptions in one pass, then judges the options together.
// Numbers go through parseNumber, which accepts a text only as a whole and only if finite;
// takeNumber and takeNumberIn add the option's message. After the last argument checkValues looks
// for conflicts and chooseFormat settles the file format, since both need the whole command line
// to be known. The caller's `error` must come in empty, because both of those steps return
// error.empty().
bool parseNumber(const char *text, double &value) {
    const char *end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    // from_chars stops at the first character it cannot use, so "12ms" parses as 12 but ends short
    // and is refused. It also accepts "inf" and "nan", which only isfinite keeps out.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Both bounds belong to the range; `text` completes the message in takeNumberIn and has to change
// along with them.
struct NumberRange {
    double lowest;
    double highest;
    const char *text;
};

// The window's interval field takes the same range, and every interval in it has a read time-out the driver takes.
constexpr NumberRange kIntervalRange{1, 2147483647, "from 1 to 2147483647 ms"};
// About 31 years: the end of any such run is still a count of nanoseconds on the monotonic clock.
// Above 0; the device says whether it keeps the rate.
constexpr NumberRange kRateRange{0x1p-1074, 1e12, "above 0 and at most 1000000000000 S/s"};
// The longest duration is 1e9 s × 1e9 = 1e18 ns, about a ninth of what int64_t holds, which leaves
// room to add the start time.
constexpr NumberRange kDurationRange{0, 1e9, "from 0 (until Ctrl+C or SIGTERM) to 1000000000 s"};

bool takeNumber(const char *name, const char *text, double &value, std::string &error) {
    if (parseNumber(text, value)) return true;
    error = std::string("--") + name + " needs a number, not \"" + text + "\"";
    return false;
}

// `value` is overwritten before the range is tested, so after a false return it can hold the
// refused number: --interval 0.5 leaves 0.5 there, with the message "--interval must be from 1 to
// 2147483647 ms, not 0.5".
bool takeNumberIn(const char *name, const char *text, const NumberRange &range, double &value, std::string &error) {
    if (!takeNumber(name, text, value, error)) return false;
    if (value >= range.lowest && value <= range.highest) return true;
    error = std::string("--") + name + " must be " + range.text + ", not " + text;
    return false;
}

// The size test comes first because the subtraction would wrap for a text shorter than the ending.
bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The format named, else the output's extension, else CSV for standard output (text for a pipe) and
// binary for a file; a named format must agree with a .csv or .tvk extension.
bool chooseFormat(const std::string &named, RecorderOptions &options, std::string &error) {
    using tovanek::recording::RecordingFormat;
    const bool csvName = EndsWith(options.output, ".csv");
    const bool binaryName = EndsWith(options.output, ".tvk");
    // With no format named nothing can conflict: "-" and "run.csv" give CSV, while "run.txt" and
    // an empty output give binary.
    if (named.empty()) {
        const bool csv = csvName || options.output == "-";
        options.format = csv ? RecordingFormat::Csv : RecordingFormat::Binary;
        return true;
    }
    if (named != "binary" && named != "csv") error = "--format must be binary or csv, not \"" + named + "\"";
    else if (named == "binary" && csvName) error = "--output " + options.output + " ends in .csv; a binary recording ends in .tvk";
    else if (named == "csv" && binaryName) error = "--output " + options.output + " ends in .tvk; a CSV recording ends in .csv";
    options.format = named == "csv" ? RecordingFormat::Csv : RecordingFormat::Binary;
    return error.empty();
}

// `intervalGiven` is needed because intervalMs is 100 even when --interval was absent, whereas
// rateHz starts at 0. The voltage test also refuses equal limits.
bool checkValues(const RecorderOptions &options, bool intervalGiven, std::string &error) {
    if (options.channels.empty()) error = "--channels is required";
    else if (intervalGiven && options.rateHz > 0) error = "--interval and --rate exclude each other: the device's clock paces a --rate recording";
    else if (!(options.maximum > options.minimum)) error = "--max must be above --min";
    return error.empty();
}

}  // namespace

// The defaults and limits in this text are copies of those in RecorderOptions and the ranges
// above, so a change there has to be made here too.
const char *RecorderUsage() {
    return "Usage: tovanek-record --channels LIST [--min VOLTS] [--max VOLTS] [--interval MS]\n"
           "                      [--duration SECONDS] [--format binary|csv] [--output FILE|-]\n"
           "Records analog input voltages to a file until the duration is over or Ctrl+C.\n"
           "\n"
           "  --channels LIST    physical channels, such as 'Sim1/ai0:3, Sim2/ai5'\n"
           "  --min VOLTS        lowest voltage expected (default -10)\n"
           "  --max VOLTS        highest voltage expected (default 10)\n"
           "  --interval MS      time between scans, 1 to 2147483647 milliseconds (default 100)\n"
           "  --rate S/S         record on the device's own clock at this many samples per second\n"
           "                     per channel, every sample at its index / rate seconds\n"
           "  --duration SECONDS how long to record, 0 to 1000000000 seconds;\n"
           "                     0 records until Ctrl+C or SIGTERM (the default)\n"
           "  --format FORMAT    binary (.tvk, the default) or csv (.csv); without it, a --output\n"
           "                     ending in .csv, or -, is CSV\n"
           "  --output FILE      the file to create, never replacing one; - is standard output\n"
           "                     (default: a new tovanek-YYYYMMDD-HHMMSS.tvk or .csv in Documents/Tovanek)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Markers: each line read from standard input is a marker in the recording, its text the line,\n"
           "its time when it was read (echo 'valve open' > fifo, or type a line and Enter). Standard input\n"
           "that ends, is closed or is a terminal of a recorder in the background never stops recording.\n"
           "\n"
           "Exit status: 0 done, 1 driver failure, 2 usage, 3 the file could not be written.\n";
}

bool ParseRecorderOptions(int argc, char **argv, RecorderOptions &options, std::string &error) {
    std::string format;
    bool intervalGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") { options.help = true; continue; }
        if (name == "--version") { options.version = true; continue; }
        if (i + 1 >= argc) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument \"" + name + "\"";
            return false;
        }
        // The next argument is the value whatever it looks like, so "--min -5" and "--output -"
        // work. An option given twice keeps its last value.
        const char *value = argv[++i];
        bool ok = true;
        if (name == "--channels") options.channels = value;
        else if (name == "--output") options.output = value;
        else if (name == "--format") format = value;
        else if (name == "--min") ok = takeNumber("min", value, options.minimum, error);
        else if (name == "--max") ok = takeNumber("max", value, options.maximum, error);
        else if (name == "--interval") {
            intervalGiven = true;
            ok = takeNumberIn("interval", value, kIntervalRange, options.intervalMs, error);
        }
        else if (name == "--rate") ok = takeNumberIn("rate", value, kRateRange, options.rateHz, error);
        else if (name == "--duration") ok = takeNumberIn("duration", value, kDurationRange, options.durationSeconds, error);
        else { error = "unknown option \"" + name + "\""; return false; }
        if (!ok) return false;
    }
    // Help or version skips the joint checks, so --help alone succeeds without --channels; a bad
    // number anywhere on the line has already returned false.
    return options.help || options.version || (checkValues(options, intervalGiven, error) && chooseFormat(format, options, error));
}
