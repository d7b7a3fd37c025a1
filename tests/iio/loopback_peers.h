// Loopback TCP peers for start-up tests: one that takes connections and never answers, and a port
// that refuses them.
#pragma once

#include <cstdint>
#include <string>

namespace tovanek::daq::test {

// Listens on 127.0.0.1 and never accepts: the kernel completes each connection, so a client is
// connected and then waits for an answer that never comes.
class HungPeer {
public:
    HungPeer();
    ~HungPeer();
    HungPeer(const HungPeer &) = delete;
    HungPeer &operator=(const HungPeer &) = delete;

    bool listening() const { return port_ != 0; }
    std::string uri() const { return "ip:127.0.0.1:" + std::to_string(port_); }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

// "ip:127.0.0.1:<port>" of a port that was free a moment ago and has nobody listening on it.
std::string refusingUri();

// Writes `toml` into a fresh file and points the driver at it; returns the file's path.
std::string useDriverConfiguration(const std::string &toml);

}  // namespace tovanek::daq::test
