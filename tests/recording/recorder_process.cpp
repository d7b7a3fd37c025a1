// tovanek-record started as a child process in a test's folder, and its end awaited.
#include "recorder_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Forks, prepares the child's streams, folder, user and environment, then runs the recorder in it;
// the parent gets the pid back at once. That pid goes to RecorderExitWithin, which polls for the
// end and also reaps the child. Set-up failures in the child come back as exit statuses 125 to
// 127.
void Redirect(const std::string &path, int stream) {
    const int file = path.empty() ? open("/dev/null", O_WRONLY) : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, stream);
}

}  // namespace

pid_t StartRecorderIn(const TempFolder &folder, const std::vector<std::string> &arguments, const RecorderLaunch &launch) {
    std::vector<std::string> all{TOVANEK_RECORD_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The streams come first: relative paths still resolve against the parent's folder, and the
    // files are opened before the change of user.
    Redirect(launch.stdoutPath, STDOUT_FILENO);
    Redirect(launch.stderrPath, STDERR_FILENO);
    // _exit rather than exit, so the child does not run the parent's exit handlers or flush its
    // copied stdio buffers.
    if (chdir(folder.Path().c_str()) != 0) _exit(126);
    if (launch.asUser != 0 && setuid(launch.asUser) != 0) _exit(125);
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    if (!launch.driverConfig.empty()) setenv("TOVANEK_DAQ_CONFIG", launch.driverConfig.c_str(), 1);
    if (launch.inChild) launch.inChild();
    std::vector<char *> argv;
    for (std::string &argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

int RecorderExitWithin(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, so the killed child is reaped before the return and leaves no
            // zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
