// Where a recording goes: the default folder and a new file that never replaces another.
#pragma once

#include <ctime>
#include <string>

namespace tovanek::recording {

// The user's documents folder plus "Tovanek", as xdg-user-dir DOCUMENTS would find it.
std::string DefaultRecordingFolder();

struct CreatedFile {
    int fd = -1;          // open for writing, or -1
    std::string path;     // the file made, or the one that could not be made
    std::string error;    // why not, naming the file or folder
};

// Creates the folder where missing, then "tovanek-YYYYMMDD-HHMMSS.csv" from `localTime`, adding
// "-2", "-3", ... where a file of that name exists.
CreatedFile CreateRecordingFile(const std::string &folder, const std::tm &localTime);
// Creates exactly `path`, refusing to replace an existing file; "-" is standard output.
CreatedFile CreateNamedFile(const std::string &path);

}  // namespace tovanek::recording
