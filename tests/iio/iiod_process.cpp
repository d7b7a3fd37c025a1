// A real iiod serving the fake IIO tree on loopback, started and stopped by the test that owns it.
#include "iiod_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char **environ;

namespace tovanek::daq::test {
namespace {

constexpr uint16_t iiodPort = 30431;

bool acceptsConnections() {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(iiodPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(socketFd);
    return connected;
}

const char *iiodProgram() {
    const char *program = std::getenv("TOVANEK_IIOD");
    return program != nullptr ? program : "/usr/sbin/iiod";
}

}  // namespace

IiodProcess::~IiodProcess() {
    kill();
}

bool IiodProcess::start(std::string &error) {
    const char *program = iiodProgram();
    char *const arguments[] = {const_cast<char *>(program), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, program, &quiet, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        pid_ = -1;
        error = std::string("cannot start ") + program;
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (acceptsConnections()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = std::string(program) + " does not accept connections on 127.0.0.1";
    return false;
}

void IiodProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// SIGSTOP takes effect asynchronously; a request sent before the daemon is really stopped would be
// answered, so wait until the kernel reports it stopped.
void IiodProcess::pause() {
    ::kill(pid_, SIGSTOP);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED);
}

void IiodProcess::resume() {
    ::kill(pid_, SIGCONT);
}

}  // namespace tovanek::daq::test
