// Recording files: the XDG documents folder, and O_EXCL creation so that nothing is overwritten.
#include "recording_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovanek::recording {

namespace {

// Finds the folder for recordings and creates files that replace no other. The lookup goes from
// the home folder to the configuration folder to the documents entry, with an empty string meaning
// "not known" at each step. CreateRecordingFile makes the folder and tries numbered names, while
// CreateNamedFile tries one exact path. Both return a CreatedFile whose descriptor the caller must
// close, or -1 with the reason in `error`.
constexpr int kMaxSuffix = 1000;

// Without a usable HOME (a service, a cron job, `env -i`) the account database still knows the home
// folder. Empty when neither knows one: recordings then never fall back to the file system's root.
std::string HomeFolder() {
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd account{};
    passwd *found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry, hence the test of `found`. The path
    // points into `buffer` and is copied into the returned string before that goes.
    if (getpwuid_r(getuid(), &account, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// user-dirs.dirs holds shell assignments such as XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string &configFolder, const std::string &home) {
    std::ifstream file(configFolder + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line)) {
        // The line must start with the key and end in a quote. The length test keeps the key's own
        // opening quote from passing as the closing one: the key alone has 19 characters, and the
        // shortest accepted line has 20.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Only the five characters of "$HOME" are replaced: "$HOME/Documents" with the home
        // /home/user gives /home/user/Documents.
        if (value.rfind("$HOME", 0) == 0) return home.empty() ? std::string() : home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

// Empty without XDG_CONFIG_HOME and a home folder.
std::string ConfigFolder(const std::string &home) {
    // A relative path here counts as not set.
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return configHome;
    return home.empty() ? std::string() : home + "/.config";
}

// An absolute documents entry is found even without a home folder, provided XDG_CONFIG_HOME is
// set.
std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    const std::string configFolder = ConfigFolder(home);
    std::string documents = configFolder.empty() ? std::string() : DocumentsFromUserDirs(configFolder, home);
    // A documents entry pointing at the home folder itself means "not set" to the XDG tools.
    if (documents.empty() || documents == home || documents == home + "/") {
        documents = home.empty() ? std::string() : home + "/Documents";
    }
    return documents;
}

std::string causeText(int error) { return std::strerror(error); }

bool MakeFolders(const std::string &folder, std::string &error) {
    // Creates each leading part in turn: "/a/b" makes "/a", then "/a/b". Searching from 1 skips
    // the leading slash, so the root is never created. An existing part is accepted, and the last
    // round, where no slash is found, takes the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + part + ": " + causeText(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Suffix 1 gives the plain name; from 2 on, the number stands before the extension.
std::string FileName(const std::tm &time, int suffix, const std::string &extension) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &time);
    std::string name = std::string("tovanek-") + stamp;
    if (suffix > 1) name += "-" + std::to_string(suffix);
    return name + extension;
}

// O_EXCL makes the check for an existing file and the creation one step, so two programs cannot
// both get the same name. O_CLOEXEC keeps the descriptor from programs started later.
int OpenNew(const std::string &path) {
    return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

std::string DefaultRecordingFolder() {
    const std::string documents = DocumentsFolder();
    return documents.empty() ? std::string() : documents + "/Tovanek";
}

CreatedFile CreateRecordingFile(const std::string &folder, const std::tm &localTime, const std::string &extension) {
    CreatedFile created;
    if (folder.empty()) {
        created.error = "there is no home folder to put it in: HOME is not set and the account has none";
        return created;
    }
    if (!MakeFolders(folder, created.error)) {
        created.path = folder;
        return created;
    }
    for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
        created.path = folder + "/" + FileName(localTime, suffix, extension);
        created.fd = OpenNew(created.path);
        if (created.fd >= 0) return created;
        // Only a taken name is worth another suffix; a full disk or a missing permission would
        // fail for each of them. When all 1000 names are taken, the error names the last one
        // tried.
        if (errno != EEXIST) break;
    }
    created.error = "cannot create " + created.path + ": " + causeText(errno);
    return created;
}

CreatedFile CreateNamedFile(const std::string &path) {
    CreatedFile created;
    created.path = path;
    if (path == "-") {
        // A duplicate, so that the caller can close it like any other file while the process keeps
        // its standard output.
        created.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (created.fd < 0) created.error = "cannot write to standard output: " + causeText(errno);
        return created;
    }
    created.fd = OpenNew(path);
    if (created.fd < 0) {
        created.error = errno == EEXIST ? path + " exists already and is not replaced"
                                        : "cannot create " + path + ": " + causeText(errno);
    }
    return created;
}

}  // namespace tovanek::recording
