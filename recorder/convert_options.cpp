// Parses the converter's command line; the output format comes from --to-format or OUT's extension.
#include "convert_options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using tovanek::recording::RecordingFormat;

bool EndsWith(const std::string &text, const char *end) {
    const size_t size = std::strlen(end);
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

// A text that reads as a number is a time; any other is a marker's name, looked up once IN is open.
bool TakeSpanEnd(const std::string &name, const char *text, double &seconds, std::string &marker, std::string &error) {
    const char *end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, seconds);
    if (result.ec == std::errc() && result.ptr == end && std::isfinite(seconds)) return true;
    if (result.ptr != end && *text != '\0') {
        marker = text;
        return true;
    }
    error = name + " needs a time in seconds or a marker's name, not \"" + text + "\"";
    return false;
}

// The format --to-format names, or OUT's extension's; "-" without --to-format is CSV.
bool ChooseFormat(const std::string &named, ConvertOptions &options, std::string &error) {
    const bool csvName = EndsWith(options.output, ".csv");
    const bool binaryName = EndsWith(options.output, ".tvk");
    if (named.empty()) {
        if (!csvName && !binaryName && options.output != "-") {
            error = "the format of " + options.output + " is unknown: name it .tvk or .csv, or give --to-format";
            return false;
        }
        options.format = binaryName ? RecordingFormat::Binary : RecordingFormat::Csv;
        return true;
    }
    if (named != "binary" && named != "csv") error = "--to-format must be binary or csv, not \"" + named + "\"";
    else if ((named == "binary" && csvName) || (named == "csv" && binaryName))
        error = "--to-format " + named + " does not match the extension of " + options.output;
    options.format = named == "csv" ? RecordingFormat::Csv : RecordingFormat::Binary;
    return error.empty();
}

}  // namespace

const char *ConvertUsage() {
    return "Usage: tovanek-convert [--to-format binary|csv] [--from SECONDS|MARKER] [--to SECONDS|MARKER] IN OUT\n"
           "Converts a Tovanek recording between the binary (.tvk) and CSV (.csv) formats.\n"
           "\n"
           "  IN                 the recording to read, either format (told by its content)\n"
           "  OUT                the file to create, never replacing one; - is standard output\n"
           "  --to-format FORMAT binary or csv; without it, OUT's extension (.tvk or .csv) decides\n"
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
        const char *value = argv[++i];
        if (name == "--to-format") format = value;
        else if (name == "--from" ? !TakeSpanEnd(name, value, options.span.from, options.fromMarker, error)
                                  : !TakeSpanEnd(name, value, options.span.to, options.toMarker, error))
            return false;
    }
    if (options.help || options.version) return true;
    if (files.size() != 2) {
        error = files.size() < 2 ? "IN and OUT are both needed" : "more than two files named: \"" + files[2] + "\"";
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    if (options.fromMarker.empty() && options.toMarker.empty() && options.span.from > options.span.to) {
        error = "--from must not be after --to";
        return false;
    }
    return ChooseFormat(format, options, error);
}

bool ResolveMarkerSpan(const tovanek::recording::RecordingInfo &info, ConvertOptions &options, std::string &error) {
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
    if (options.span.from <= options.span.to) return true;
    error = "--from must not be after --to (" + std::to_string(options.span.from) + " s and " +
            std::to_string(options.span.to) + " s)";
    return false;
}
