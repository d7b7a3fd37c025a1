// Where a recording goes: the default folder and a new file that never replaces another.
#pragma once

#include <ctime>
#include <string>

namespace tovanek::recording {

// The user's documents folder plus "Tovanek", as xdg-user-dir DOCUMENTS would find it; the home folder
// comes from HOME, else from the account database. Empty when neither knows one.
std::string DefaultRecordingFolder();

struct CreatedFile {
    int fd = -1;          // open for writing, or -1
    std::string path;     // the file made, or the one that could not be made
    std::string error;    // why not, naming the file or folder
};

// Creates the folder where missing, then "tovanek-YYYYMMDD-HHMMSS" plus `extension` (".csv" unless
// given) from `localTime`, adding "-2", "-3", ... where a file of that name exists. An empty folder (no
// home folder known) is refused. The file is opened for appending, so that a file cut short by another
// program never gets a hole.
CreatedFile CreateRecordingFile(const std::string &folder, const std::tm &localTime,
                                const std::string &extension = ".csv");
// Creates exactly `path` for appending, refusing to replace an existing file; "-" is standard output.
CreatedFile CreateNamedFile(const std::string &path);

}  // namespace tovanek::recording
