// The recording's CSV text, built with std::to_chars so that no locale can change a digit.
#include "csv_format.h"

#include <charconv>
#include <ctime>

namespace tovanek::recording {

namespace {

// std::to_chars writes no terminating zero, so the end of the text is taken from result.ptr.
void AppendChars(std::string &out, double value, std::chars_format format, int precision) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    out.append(text, result.ptr);
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same double:
// 0.1 stays "0.1". Used for settings, while samples go through AppendValue with a fixed number of
// digits.
void AppendNumber(std::string &out, double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Metadata lines must stay one line each, whatever a channel name or a driver text holds.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char &c : line) {
        // Replaced one for one, so a carriage return and line break pair becomes two spaces.
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

std::string GroupLine(char letter, const RecordingGroup &group) {
    std::string line = "# group ";
    line += letter;
    // A group without channels still gets its line, so both letters appear in each file's
    // metadata.
    if (group.channels.empty()) return line + ": none\n";
    line += ": channels ";
    for (size_t i = 0; i < group.channels.size(); ++i) {
        if (i > 0) line += ", ";
        line += OneLine(group.channels[i]);
    }
    line += "; range ";
    AppendNumber(line, group.minimum);
    line += " V to ";
    AppendNumber(line, group.maximum);
    line += " V; interval ";
    AppendNumber(line, group.intervalMs);
    line += " ms\n";
    return line;
}

// Only a scaled group has this line, so a recording in volts reads as it always did.
std::string ScalingLine(char letter, const RecordingGroup &group) {
    if (group.scalings.empty() || group.channels.empty()) return {};
    std::string line = "# group ";
    line += letter;
    line += " scaling: value = scale * V + offset, in " + OneLine(group.unit);
    for (size_t i = 0; i < group.channels.size(); ++i) {
        // Where there are fewer scalings than channels, the remaining channels are written with a
        // default ChannelScaling instead of reading past the end.
        const ChannelScaling scaling = i < group.scalings.size() ? group.scalings[i] : ChannelScaling{};
        line += "; " + OneLine(group.channels[i]) + " scale ";
        AppendNumber(line, scaling.scale);
        line += " offset ";
        AppendNumber(line, scaling.offset);
    }
    return line + "\n";
}

// Each cell brings its own leading comma, since the time column comes first. A cell reads like "A
// Sim1/ai0 [V]"; AppendField quotes it as a whole if the channel or unit holds a comma.
void AppendHeaderCells(std::string &row, char letter, const RecordingGroup &group) {
    for (const std::string &channel : group.channels) {
        row += ',';
        AppendField(row, std::string(1, letter) + " " + channel + " [" + group.unit + "]");
    }
}

// Null values still give their commas: a count of 3 writes ",,,", so the cells after them stay in
// their columns.
void AppendCells(std::string &out, const double *values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        out += ',';
        if (values != nullptr) AppendValue(out, values[i]);
    }
}

}  // namespace

// Nine significant digits, not decimals: 1.23456789012 becomes 1.23456789, and trailing zeros are
// left out.
void AppendValue(std::string &out, double value) { AppendChars(out, value, std::chars_format::general, 9); }

// Six decimals throughout, so 1.5 is written 1.500000 and times resolve to a microsecond.
void AppendSeconds(std::string &out, double seconds) { AppendChars(out, seconds, std::chars_format::fixed, 6); }

// Quotes only where a comma, quote or line break requires it, and doubles inner quotes: say "hi"
// becomes "say ""hi""". Unlike OneLine, it keeps line breaks, inside the quotes.
void AppendField(std::string &out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string IsoUtcMilliseconds(std::chrono::system_clock::time_point time) {
    // The cast drops what is below a millisecond instead of rounding. Seconds and milliseconds
    // both come from this one count, so they cannot disagree.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string iso(text, length);
    const int milliseconds = static_cast<int>(sinceEpoch.count() % 1000);
    iso += '.';
    // Written digit by digit to keep leading zeros: 45 gives 0, 4 and 5, so the text ends in
    // ".045Z".
    iso += static_cast<char>('0' + milliseconds / 100);
    iso += static_cast<char>('0' + milliseconds / 10 % 10);
    iso += static_cast<char>('0' + milliseconds % 10);
    iso += 'Z';
    return iso;
}

// Every line begins with '#', which sets it apart from the header and the rows. A group without
// scalings adds nothing here, as ScalingLine returns an empty string.
std::string MetadataLines(const RecordingSetup &setup, std::chrono::system_clock::time_point started) {
    std::string lines = "# Tovanek recording\n";
    lines += "# started: " + IsoUtcMilliseconds(started) + "\n";
    lines += GroupLine('A', setup.a);
    lines += GroupLine('B', setup.b);
    lines += ScalingLine('A', setup.a);
    lines += ScalingLine('B', setup.b);
    lines += "# version: " + OneLine(setup.version) + "\n";
    return lines;
}

// The order, time, then A, then B, must stay the same as in AppendRow.
std::string HeaderRow(const RecordingSetup &setup) {
    std::string row = "time [s]";
    AppendHeaderCells(row, 'A', setup.a);
    AppendHeaderCells(row, 'B', setup.b);
    row += '\n';
    return row;
}

// Either pointer may be null for a group with no values in this row. The counts must still be
// those of the groups' channels, or the cells would not line up with HeaderRow.
void AppendRow(std::string &out, double seconds, const double *a, uint32_t aCount, const double *b,
               uint32_t bCount) {
    AppendSeconds(out, seconds);
    AppendCells(out, a, aCount);
    AppendCells(out, b, bCount);
    out += '\n';
}

// OneLine keeps the whole text behind the '#'; a line break in it would start a line that looks
// like data.
std::string MarkerLine(double seconds, std::string_view text) {
    std::string line = "# marker: ";
    AppendSeconds(line, seconds);
    return line + " " + OneLine(text) + "\n";
}

std::string EndLine(std::string_view how) { return "# ended: " + OneLine(how) + "\n"; }

}  // namespace tovanek::recording
