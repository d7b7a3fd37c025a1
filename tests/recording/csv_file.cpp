// A small CSV reader for tests, independent of the writer's own formatting code.
#include "csv_file.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

// Turns the text of a recording into lines, fields and numbers that tests can compare. ReadCsvFile
// loads the whole file, cuts it at line feeds and hands each line that does not start with "#" to
// SplitCsvLine, which splits at commas outside quotes and reads a doubled quote inside them as
// one. ParseDouble and StartedTime then interpret single fields and the metadata.
std::vector<std::string> SplitCsvLine(const std::string &line) {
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
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string ReadWholeFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

CsvFile ReadCsvFile(const std::string &path) {
    CsvFile csv;
    const std::string text = ReadWholeFile(path);
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Lines with "#" are metadata until the header has been seen. After it each one overwrites
        // endLine, so marker lines are replaced and the last such line remains.
        if (line.rfind("#", 0) == 0) {
            (csv.header.empty() ? csv.metadata.emplace_back() : csv.endLine) = line;
        } else if (csv.header.empty()) {
            // SplitCsvLine gives at least one field even for an empty line, so the header is set
            // once and every later line is a row.
            csv.header = SplitCsvLine(line);
        } else {
            csv.rows.push_back(SplitCsvLine(line));
        }
    }
    // Empty when the file ends with a line break.
    csv.partialLine = text.substr(start);
    return csv;
}

double ParseDouble(const std::string &text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "1.5x" gives NaN, as does an empty cell.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
}

std::chrono::system_clock::time_point StartedTime(const CsvFile &file) {
    const std::string key = "# started: ";
    for (const std::string &line : file.metadata) {
        std::tm utc{};
        int milliseconds = 0;
        if (line.rfind(key, 0) != 0 ||
            std::sscanf(line.c_str() + key.size(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &utc.tm_year, &utc.tm_mon,
                        &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &milliseconds) != 7)
            continue;
        // std::tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where
        // mktime would shift them by the local time zone.
        utc.tm_year -= 1900;
        utc.tm_mon -= 1;
        return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(milliseconds);
    }
    return {};
}
