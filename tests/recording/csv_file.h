// Reads a recording back: its metadata, header, rows and closing line, split the way a CSV reader would.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct CsvFile {
    std::vector<std::string> metadata;            // "#" lines before the header
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;   // whole lines only
    std::string endLine;                          // the closing "#" line, or empty
    std::string partialLine;                      // bytes after the last line break
};

// Fields per RFC 4180, one line at a time (the recordings never break a line inside quotes).
std::vector<std::string> SplitCsvLine(const std::string &line);
CsvFile ReadCsvFile(const std::string &path);
std::string ReadWholeFile(const std::string &path);
double ParseDouble(const std::string &text);
// The time of the "# started: 2026-12-16T15:30:12.345Z" line; the epoch where there is none.
std::chrono::system_clock::time_point StartedTime(const CsvFile &file);
