// Parses the converter's command line; the output format comes from --to-format or OUT's extension.
#include "convert_options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using tovanek::recording::RecordingFormat;

// Turns the command line into ConvertOptions in two stages, because an end of the span may be
// given as a marker's name. ParseConvertOptions sorts the arguments into options and files, lets
// TakeSpanEnd tell times from names, and leaves the format to ChooseFormat. ResolveMarkerSpan runs
// later, with the opened recording's info, and puts times in place of names. Failures come back as
// false with a message in `error`, which must be empty on entry because ChooseFormat tests it.
bool EndsWith(const std::string &text, const char *end) {
    const size_t size = std::strlen(end);
    // The size is tested first, since the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

// A text that reads as a number is a time; any other is a marker's name, looked up once IN is open.
bool TakeSpanEnd(const std::string &name, const char *text, double &seconds, std::string &marker, std::string &error) {
    const char *end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, seconds);
    // Only a finite number that uses up the whole text is a time: "1.5" is one, while "1.5s" stops
    // early and becomes a marker's name.
    if (result.ec == std::errc() && result.ptr == end && std::isfinite(seconds)) return true;
    if (result.ptr != end && *text != '\0') {
        marker = text;
        return true;
    }
    // What ends up here is an empty text, or a number read to its end but unusable, such as "inf"
    // or "1e999".
    error = name + " needs a time in seconds or a marker's name, not \"" + text + "\"";
    return false;
}

#ifdef TOVANEK_WITH_HDF5
constexpr bool kBuiltWithHdf5 = true;
#else
constexpr bool kBuiltWithHdf5 = false;
#endif

// The format that OUT's extension names, or empty.
std::string FormatOfName(const std::string &output) {
    // The second names are the values of --to-format, so ChooseFormat can compare the two
    // directly. Matching is case-sensitive: ".CSV" names no format.
    static const std::pair<const char *, const char *> kExtensions[] = {
        {".tvk", "binary"}, {".csv", "csv"}, {".h5", "hdf5"}, {".hdf5", "hdf5"}};
    for (const auto &[extension, format] : kExtensions) {
        if (EndsWith(output, extension)) return format;
    }
    return {};
}

// The format --to-format names, or OUT's extension's; "-" without --to-format is CSV.
bool ChooseFormat(const std::string &named, ConvertOptions &options, std::string &error) {
    const std::string byName = FormatOfName(options.output);
    // "--to-format csv" with out.dat passes, as that extension says nothing; with out.h5 the two
    // contradict each other and it fails.
    if (named.empty() && byName.empty() && options.output != "-")
        error = "the format of " + options.output + " is unknown: name it .tvk, .csv or .h5, or give --to-format";
    else if (!named.empty() && named != "binary" && named != "csv" && named != "hdf5")
        error = "--to-format must be binary, csv or hdf5, not \"" + named + "\"";
    else if (!named.empty() && !byName.empty() && named != byName)
        error = "--to-format " + named + " does not match the extension of " + options.output;
    if (!error.empty()) return false;
    // Only "-" gets as far as the csv default; any other output without a known format was refused
    // above.
    const std::string format = !named.empty() ? named : byName.empty() ? "csv" : byName;
    options.format = format == "binary" ? RecordingFormat::Binary : RecordingFormat::Csv;
    options.hdf5 = format == "hdf5";
    // The name hdf5 is known in either build, so the user hears that this build lacks it rather
    // than that the name is wrong.
    if (options.hdf5 && !kBuiltWithHdf5) error = "this build of tovanek-convert has no HDF5; write .tvk or .csv";
    else if (options.hdf5 && options.output == "-") error = "HDF5 cannot go to standard output: name a file";
    return error.empty();
}

}  // namespace

const char *ConvertUsage() {
    return "Usage: tovanek-convert [--to-format binary|csv|hdf5] [--from SECONDS|MARKER] [--to SECONDS|MARKER] IN OUT\n"
           "Converts a Tovanek recording between the binary (.tvk) and CSV (.csv) formats, or exports it\n"
           "to HDF5 (.h5, .hdf5).\n"
           "\n"
           "  IN                 the recording to read, either format (told by its content)\n"
           "  OUT                the file to create, never replacing one; - is standard output\n"
           "  --to-format FORMAT binary, csv or hdf5; without it, OUT's extension (.tvk, .csv, .h5 or\n"
           "                     .hdf5) decides\n"
           "  --from SECONDS     keep scans from this time on (seconds since the recording's start)\n"
           "  --to SECONDS       keep scans up to this time\n"
           "  --from MARKER, --to MARKER\n"
           "                     the time of the first marker in IN whose text is exactly MARKER\n"
           "                     (a text that reads as a number is a time)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Exit status: 0 done, 1 IN is damaged or unreadable or OUT cannot be written, 2 usage.\n";
}

bool ParseConvertOptions(int argc, char **argv, ConvertOptions &options, std::string &error) {
    std::vector<std::string> files;
    std::string format;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") { options.help = true; continue; }
        if (name == "--version") { options.version = true; continue; }
        if (name == "-" || name.rfind("-", 0) != 0) { files.push_back(name); continue; }
        if (name != "--to-format" && name != "--from" && name != "--to") { error = "unknown option \"" + name + "\""; return false; }
        if (i + 1 >= argc) { error = name + " needs a value"; return false; }
        // The value is taken whatever it begins with, so "--from -5" gives a time of -5.
        const char *value = argv[++i];
        if (name == "--to-format") format = value;
        else if (name == "--from" ? !TakeSpanEnd(name, value, options.span.from, options.fromMarker, error)
                                  : !TakeSpanEnd(name, value, options.span.to, options.toMarker, error))
            return false;
    }
    // Returns before the files are counted, so --help works alone; the loop has still refused
    // unknown options anywhere on the line.
    if (options.help || options.version) return true;
    if (files.size() != 2) {
        error = files.size() < 2 ? "IN and OUT are both needed" : "more than two files named: \"" + files[2] + "\"";
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    // With a marker at either end the times are not all known yet, and ResolveMarkerSpan makes
    // this check instead. Equal ends are accepted.
    if (options.fromMarker.empty() && options.toMarker.empty() && options.span.from > options.span.to) {
        error = "--from must not be after --to";
        return false;
    }
    return ChooseFormat(format, options, error);
}

bool ResolveMarkerSpan(const tovanek::recording::RecordingInfo &info, ConvertOptions &options, std::string &error) {
    // An end without a marker keeps its time. Markers are tried in the order of info.markers, so
    // among equal texts the first one counts.
    const auto resolve = [&](const char *name, const std::string &marker, double &seconds) {
        if (marker.empty()) return true;
        for (const tovanek::recording::Marker &each : info.markers) {
            if (each.text != marker) continue;
            seconds = each.seconds;
            return true;
        }
        error = std::string(name) + " needs a time in seconds or a marker's name; " + options.input +
                " has no marker named \"" + marker + "\"";
        return false;
    };
    if (!resolve("--from", options.fromMarker, options.span.from)) return false;
    if (!resolve("--to", options.toMarker, options.span.to)) return false;
    // Checked with the markers' times filled in: a --from marker at 12.5 s with a --to marker at 3
    // s is refused.
    if (options.span.from <= options.span.to) return true;
    error = "--from must not be after --to (" + std::to_string(options.span.from) + " s and " +
            std::to_string(options.span.to) + " s)";
    return false;
}
