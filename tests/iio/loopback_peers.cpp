// Loopback TCP peers for start-up tests: one that takes connections and never answers, and a refusing port.
#include "loopback_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tovanek::daq::test {
namespace {

// A socket bound to a free loopback port; its port, or 0.
uint16_t bindLoopback(int socketFd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace

HungPeer::HungPeer() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const uint16_t port = socket_ >= 0 ? bindLoopback(socket_) : 0;
    if (port != 0 && listen(socket_, 16) == 0) {
        port_ = port;
    }
}

HungPeer::~HungPeer() {
    if (socket_ >= 0) {
        close(socket_);
    }
}

std::string refusingUri() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const uint16_t port = bindLoopback(probe);
    close(probe);
    return "ip:127.0.0.1:" + std::to_string(port);
}

std::string useDriverConfiguration(const std::string &toml) {
    char path[] = "/tmp/tovanek-daq-startup-XXXXXX";
    const int file = mkstemp(path);
    if (file >= 0) {
        close(file);
    }
    std::ofstream(path) << toml;
    setenv("TOVANEK_DAQ_CONFIG", path, 1);
    return path;
}

}  // namespace tovanek::daq::test
